// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef HELDFILE_H
#define HELDFILE_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Who holds a file open, as each system tells it (heldfile_unix.cpp,
// heldfile_win.cpp).

// Whether some process holds the file as the log's writer: another opening
// for writing would be refused.
bool isHeldForWriting(const QString &path);

// Whether this process holds the file through one descriptor, and not
// several. Windows does not count a process's handles on a file through its
// documented interface; there it is true.
bool isHeldOnce(const QString &path, QByteArray *why);

// Whether this process has let go of the file altogether: on Linux none of
// its descriptors is open on it; on Windows nothing keeps it from being
// deleted, and it is deleted.
bool isLetGo(const QString &path, QByteArray *why);

#endif // HELDFILE_H
