/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_SYS_STAT_H
#define BONAVO_MSVC_SYS_STAT_H
#include_next <sys/stat.h>
/* Visual C++ 2005 and later, with their 64-bit time_t, spell the
   64-bit-size stat functions as the _stat64 family (msvcr90.dll has no
   _stati64); Wine maps the other way round for msvcrt.dll. */
#undef _fstat64
#undef _stat64
#undef _wstat64
#undef _fstati64
#undef _stati64
#undef _wstati64
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP int __cdecl _fstat64(int, struct _stat64 *);
_ACRTIMP int __cdecl _stat64(const char *, struct _stat64 *);
_ACRTIMP int __cdecl _wstat64(const wchar_t *, struct _stat64 *);
#ifdef __cplusplus
}
#endif
#define _fstati64 _fstat64
#define _stati64 _stat64
#define _wstati64 _wstat64
#endif
