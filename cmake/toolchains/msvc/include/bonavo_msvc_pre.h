/* SPDX-FileCopyrightText: 2026 The Bonavo developers
   SPDX-License-Identifier: MIT */

/* Included ahead of every source of the msvc32 build (-include), before
   any header of Wine's. */
#ifndef BONAVO_MSVC_PRE_H
#define BONAVO_MSVC_PRE_H

/* clang treats these as built-ins on every x86 target, while Wine's winnt.h
   defines them as inline functions on i386: keep Wine's under other names. */
#define _InterlockedAnd64 __wine_InterlockedAnd64
#define _InterlockedOr64 __wine_InterlockedOr64
#define _InterlockedXor64 __wine_InterlockedXor64
#define _InterlockedExchangeAdd64 __wine_InterlockedExchangeAdd64
#define _InterlockedIncrement64 __wine_InterlockedIncrement64
#define _InterlockedDecrement64 __wine_InterlockedDecrement64
#define _InterlockedExchange64 __wine_InterlockedExchange64
#define _InterlockedCompareExchangePointer __wine_InterlockedCompareExchangePointer
#define _InterlockedExchangePointer __wine_InterlockedExchangePointer

/* WCHAR is wchar_t, as in the SDK headers MSVC uses */
#ifndef WINE_UNICODE_NATIVE
#define WINE_UNICODE_NATIVE
#endif

#endif
