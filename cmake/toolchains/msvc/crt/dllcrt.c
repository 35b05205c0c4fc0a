/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* The startup code of every DLL of the msvc32 build (the plugin, the
   stand-in's libraries), built in the Visual C++ 2008 ABI against
   msvcr90.dll, standing in for the CRT's static part (msvcrt.lib's
   dllcrt0): run the image's C and C++ initializers on process attach, keep
   the image's own atexit table, and run it on detach, so that destructors
   of a DLL that is unloaded early never run from the CRT's exit. */
#include <windows.h>
#include <stdlib.h>

#include "initializers.h"

static CRITICAL_SECTION exit_lock;
static bonavo_vfv *exit_table;
static int exit_count;
static int exit_capacity;

int __cdecl atexit(bonavo_vfv fn)
{
    int ok = 0;
    EnterCriticalSection(&exit_lock);
    if (exit_count == exit_capacity) {
        int capacity = exit_capacity ? exit_capacity * 2 : 32;
        bonavo_vfv *table = (bonavo_vfv *)realloc(exit_table, capacity * sizeof(bonavo_vfv));
        if (table) {
            exit_table = table;
            exit_capacity = capacity;
        }
    }
    if (exit_count < exit_capacity) {
        exit_table[exit_count++] = fn;
        ok = 1;
    }
    LeaveCriticalSection(&exit_lock);
    return ok ? 0 : -1;
}

_onexit_t __cdecl _onexit(_onexit_t fn)
{
    return atexit((bonavo_vfv)fn) == 0 ? fn : 0;
}

static void run_exit_table(void)
{
    /* a destructor may register more functions: take them from the top */
    for (;;) {
        bonavo_vfv fn = 0;
        EnterCriticalSection(&exit_lock);
        if (exit_count > 0)
            fn = exit_table[--exit_count];
        LeaveCriticalSection(&exit_lock);
        if (!fn)
            break;
        fn();
    }
    free(exit_table);
    exit_table = 0;
    exit_capacity = 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

/* for a DLL without a DllMain of its own, as the CRT has it */
BOOL WINAPI bonavo_default_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
#pragma comment(linker, "/alternatename:_DllMain@12=_bonavo_default_DllMain@12")

BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    BOOL ok;
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&exit_lock);
        if (!bonavo_run_initializers()) {
            run_exit_table();
            return FALSE;
        }
        ok = DllMain(instance, reason, reserved);
        if (!ok)
            run_exit_table();
        return ok;
    }
    ok = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH) {
        /* at process exit (reserved != 0) run them too: msvcr90's exit
           does not know this table */
        run_exit_table();
        DeleteCriticalSection(&exit_lock);
    }
    return ok;
}
