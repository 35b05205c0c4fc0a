// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_EXPORT_H
#define BONAVO_EXPORT_H

#include <QtCore/qglobal.h>

// The library exports its two entry points and nothing else; everything else
// is built with hidden visibility.
#if defined(BONAVO_BUILD_LIBRARY)
#define BONAVO_EXPORT Q_DECL_EXPORT
#else
#define BONAVO_EXPORT Q_DECL_IMPORT
#endif

#endif // BONAVO_EXPORT_H
