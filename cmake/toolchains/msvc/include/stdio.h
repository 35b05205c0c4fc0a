/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_STDIO_H
#define BONAVO_MSVC_STDIO_H
#include_next <stdio.h>
/* msvcr90.dll has no __acrt_iob_func (that is the UCRT's) */
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP FILE *__cdecl __iob_func(void);
#ifdef __cplusplus
}
#endif
#undef stdin
#undef stdout
#undef stderr
#define stdin (&__iob_func()[0])
#define stdout (&__iob_func()[1])
#define stderr (&__iob_func()[2])
/* Wine's msvcr90.dll lacks vsnprintf_s; _vsnprintf_s behaves the same for
   the (buffer, size, size - 1, ...) calls Qt makes. */
static __inline int vsnprintf_s(char *buffer, size_t size, size_t count, const char *format, va_list args)
{
    return _vsnprintf_s(buffer, size, count, format, args);
}
#endif
