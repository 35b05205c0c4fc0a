/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* The image's C and C++ initializers, as the MSVC startup code runs them:
   the compiler puts a pointer to each in .CRT$XIU (C, returning nonzero on
   failure) or .CRT$XCU (C++), and the linker sorts the .CRT groups by name,
   so the empty tables here in $XIA/$XIZ and $XCA/$XCZ bracket them. Static
   in each startup object: an image links exactly one. */
#ifndef BONAVO_MSVC_INITIALIZERS_H
#define BONAVO_MSVC_INITIALIZERS_H

typedef void(__cdecl *bonavo_vfv)(void);
typedef int(__cdecl *bonavo_ifv)(void);

#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XIA")) static const bonavo_ifv bonavo_xi_a[] = {0};
__declspec(allocate(".CRT$XIZ")) static const bonavo_ifv bonavo_xi_z[] = {0};
__declspec(allocate(".CRT$XCA")) static const bonavo_vfv bonavo_xc_a[] = {0};
__declspec(allocate(".CRT$XCZ")) static const bonavo_vfv bonavo_xc_z[] = {0};

/* 0 when a C initializer failed, which leaves the C++ ones unrun. */
static int bonavo_run_initializers(void)
{
    const bonavo_ifv *i;
    const bonavo_vfv *c;
    for (i = bonavo_xi_a; i < bonavo_xi_z; ++i)
        if (*i && (*i)() != 0)
            return 0;
    for (c = bonavo_xc_a; c < bonavo_xc_z; ++c)
        if (*c)
            (*c)();
    return 1;
}

#endif
