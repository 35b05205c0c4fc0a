// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_PLUGINLIBRARY_P_H
#define STANDIN_PLUGINLIBRARY_P_H

#include <QtCore/QString>

// The system's loader, as PluginLibrary uses it: pluginlibrary_unix.cpp and
// pluginlibrary_win.cpp. Each failure sets *error to the system's own words.
namespace StandIn {
namespace Internal {

void *openLibrary(const QString &path, QString *error);
void *findSymbol(void *handle, const QString &path, const char *name, QString *error);
void closeLibrary(void *handle);
bool isLibraryResident(const QString &path);

} // namespace Internal
} // namespace StandIn

#endif // STANDIN_PLUGINLIBRARY_P_H
