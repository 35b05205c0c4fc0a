/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

#ifndef BONAVO_MSVC_LIMITS_H
#define BONAVO_MSVC_LIMITS_H
#include_next <limits.h>
#ifndef PATH_MAX
#define PATH_MAX 260
#endif
#endif
