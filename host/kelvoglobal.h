// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOGLOBAL_H
#define KELVOGLOBAL_H

#include <QtCore/qglobal.h>

// Each host library builds with its own KELVO_BUILD_* defined; everything that
// merely uses it (plugins, host programs) sees the import side.
#if defined(KELVO_BUILD_DATA)
#define KELVO_DATA_EXPORT Q_DECL_EXPORT
#else
#define KELVO_DATA_EXPORT Q_DECL_IMPORT
#endif

#if defined(KELVO_BUILD_PLUGIN)
#define KELVO_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define KELVO_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

#if defined(KELVO_BUILD_ROSTER)
#define KELVO_ROSTER_EXPORT Q_DECL_EXPORT
#else
#define KELVO_ROSTER_EXPORT Q_DECL_IMPORT
#endif

#endif // KELVOGLOBAL_H
