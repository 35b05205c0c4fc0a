/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* What the Windows 10 SDK's winbase.h has and Wine's lacks. */
#ifndef BONAVO_MSVC_WINBASE_H
#define BONAVO_MSVC_WINBASE_H
#include_next <winbase.h>
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif
#endif
