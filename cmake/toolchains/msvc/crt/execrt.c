/* The startup code of every program of the msvc32 build (the tests),
   built in the Visual C++ 2008 ABI against msvcr90.dll, standing in for the
   C runtime's static part (crt0): argc and argv from the runtime, the
   image's initializers, then main, left through exit(), which runs
   msvcr90's atexit table: a program's atexit and _onexit are msvcr90's. */
#include <windows.h>
#include <stdlib.h>

#include "initializers.h"

__declspec(dllimport) int __cdecl __getmainargs(int *argc, char ***argv, char ***envp, int expand_wildcards,
    int *new_mode);
__declspec(dllimport) void __cdecl __set_app_type(int type);

int __cdecl main(int argc, char **argv, char **envp);

void __cdecl mainCRTStartup(void)
{
    int argc = 0, new_mode = 0;
    char **argv = 0, **envp = 0;

    __set_app_type(1); /* console */
    if (__getmainargs(&argc, &argv, &envp, 0, &new_mode) < 0)
        ExitProcess(255);
    if (!bonavo_run_initializers())
        ExitProcess(255);
    exit(main(argc, argv, envp));
}
