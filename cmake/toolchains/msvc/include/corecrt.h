/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* Visual C++ 2005 and later make time_t 64 bits wide on Win32; Wine's
   headers follow msvcrt.dll's 32-bit one. Keep MSVC's. */
#ifndef BONAVO_MSVC_CORECRT_H
#define BONAVO_MSVC_CORECRT_H
#define _TIME_T_DEFINED
#include_next <corecrt.h>
#undef _USE_32BIT_TIME_T
typedef __time64_t time_t;
#endif
