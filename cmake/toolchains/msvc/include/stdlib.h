/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_STDLIB_H
#define BONAVO_MSVC_STDLIB_H
/* Wine declares atexit and _onexit as msvcr90.dll imports; in MSVC they
   come from the static CRT part, so each image (a DLL that may be unloaded
   early above all) keeps its own table. Hide Wine's declarations. */
#define atexit __wine_msvcrt_atexit
#define _onexit __wine_msvcrt_onexit
#include_next <stdlib.h>
#undef atexit
#undef _onexit
#ifdef __cplusplus
extern "C" {
#endif
int __cdecl atexit(void(__cdecl *)(void));
_onexit_t __cdecl _onexit(_onexit_t);
/* in msvcr90.dll, missing from Wine's header */
_ACRTIMP errno_t __cdecl getenv_s(size_t *, char *, size_t, const char *);
#ifdef __cplusplus
}
#endif
#endif
