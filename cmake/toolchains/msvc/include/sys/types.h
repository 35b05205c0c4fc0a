/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* MSVC's sys/types.h has no mode_t (Qt's qplatformdefs.h typedefs its own). */
#ifndef BONAVO_MSVC_SYS_TYPES_H
#define BONAVO_MSVC_SYS_TYPES_H
#include_next <sys/types.h>
#undef mode_t
#endif
