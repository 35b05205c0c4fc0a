/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* The startup code of every program of the msvc32 build (the tests),
   built in the Visual C++ 2008 ABI against msvcr90.dll, standing in for the
   C runtime's static part (crt0): the arguments from the runtime, the
   image's initializers, then main, left through exit(), which runs
   msvcr90's atexit table: a program's atexit and _onexit are msvcr90's.
   Compiled twice, as MSVC's own is: for main (mainCRTStartup) and, with
   BONAVO_WIDE_MAIN, for wmain (wmainCRTStartup, with wide arguments); the
   linker takes the entry of whichever the program defines. */
#include <windows.h>
#include <stdlib.h>

#include "initializers.h"

#ifdef BONAVO_WIDE_MAIN
typedef wchar_t bonavo_char;
#define BONAVO_STARTUP wmainCRTStartup
#define BONAVO_MAIN wmain
#define BONAVO_GETMAINARGS __wgetmainargs
#else
typedef char bonavo_char;
#define BONAVO_STARTUP mainCRTStartup
#define BONAVO_MAIN main
#define BONAVO_GETMAINARGS __getmainargs
#endif

__declspec(dllimport) int __cdecl BONAVO_GETMAINARGS(int *argc, bonavo_char ***argv, bonavo_char ***envp,
                                                     int expand_wildcards, int *new_mode);
__declspec(dllimport) void __cdecl __set_app_type(int type);

int __cdecl BONAVO_MAIN(int argc, bonavo_char **argv, bonavo_char **envp);

void __cdecl BONAVO_STARTUP(void)
{
    int argc = 0, new_mode = 0;
    bonavo_char **argv = 0, **envp = 0;

    __set_app_type(1); /* console */
    if (BONAVO_GETMAINARGS(&argc, &argv, &envp, 0, &new_mode) < 0)
        ExitProcess(255);
    if (!bonavo_run_initializers())
        ExitProcess(255);
    exit(BONAVO_MAIN(argc, argv, envp));
}
