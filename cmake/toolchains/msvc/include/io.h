/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* Wine spells the POSIX names as macros, which breaks QFile::open and
   friends; MSVC declares functions (oldnames.lib maps them). */
#ifndef BONAVO_MSVC_IO_H
#define BONAVO_MSVC_IO_H
#include_next <io.h>
#undef open
#undef sopen
#ifdef __cplusplus
extern "C" {
#endif
int __cdecl open(const char *, int, ...) __asm__("__open");
int __cdecl sopen(const char *, int, int, ...) __asm__("__sopen");
#ifdef __cplusplus
}
#endif
#endif
