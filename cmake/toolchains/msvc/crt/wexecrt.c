/* The startup code of a program of the msvc32 build whose entry is
   wmain (tst_ownfile, which takes its folder as a wide argument), as
   execrt.c is for main: the CRT's wide arguments, the image's initializers,
   then wmain, left through exit(). The linker picks wmainCRTStartup for an
   image that defines wmain. */
#include <windows.h>
#include <stdlib.h>

#include "initializers.h"

__declspec(dllimport) int __cdecl __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***envp, int expand_wildcards,
    int *new_mode);
__declspec(dllimport) void __cdecl __set_app_type(int type);

int __cdecl wmain(int argc, wchar_t **argv, wchar_t **envp);

void __cdecl wmainCRTStartup(void)
{
    int argc = 0, new_mode = 0;
    wchar_t **argv = 0, **envp = 0;

    __set_app_type(1); /* console */
    if (__wgetmainargs(&argc, &argv, &envp, 0, &new_mode) < 0)
        ExitProcess(255);
    if (!bonavo_run_initializers())
        ExitProcess(255);
    exit(wmain(argc, argv, envp));
}
