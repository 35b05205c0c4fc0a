/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_TIME_H
#define BONAVO_MSVC_TIME_H
#include_next <time.h>
#ifdef __cplusplus
extern "C" {
#endif
/* in msvcr90.dll, missing from Wine's header */
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm *, const __time64_t *);
_ACRTIMP errno_t __cdecl _get_tzname(size_t *, char *, size_t, int);
#ifdef __cplusplus
}
#endif
#endif
