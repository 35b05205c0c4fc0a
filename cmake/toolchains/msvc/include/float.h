/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_FLOAT_H
#define BONAVO_MSVC_FLOAT_H
#include_next <float.h>
/* Wine's msvcr90.dll lacks the x87 spellings */
static __inline unsigned int _clear87(void)
{
    return _clearfp();
}
static __inline unsigned int _status87(void)
{
    return _statusfp();
}
#endif
