// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef SYSTEMLOADER_H
#define SYSTEMLOADER_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The system's loader itself, bypassing the stand-in's, and what it says
// when it fails. Each system has its own implementation
// (systemloader_unix.cpp, systemloader_win.cpp).
namespace SystemLoader {

void *open(const char *path);
void *symbol(void *handle, const char *name);
void close(void *handle);
QByteArray lastError();

// The names a library offers to others, sorted; a single line saying why
// when it cannot be read.
QStringList exportedNames(const QString &path);

// A library path that names nothing, in the system's own form.
QString missingLibraryPath();
// What the stand-in's loader reports after the path, when no library is
// there, and when the library lacks the entry point name.
QString missingLibraryText();
QString missingSymbolText(const QString &name);

} // namespace SystemLoader

#endif // SYSTEMLOADER_H
