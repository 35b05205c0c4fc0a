// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "heldfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <windows.h>

bool isHeldForWriting(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    // Sharing everything leaves one cause for a sharing violation: a handle already open that does
    // not share writing. OPEN_EXISTING keeps the question from creating the file.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, OPEN_EXISTING, 0, 0);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    // Other errors, such as a missing file, do not count as held.
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool isHeldOnce(const QString &, QByteArray *why)
{
    why->clear();
    return true;
}

bool isLetGo(const QString &path, QByteArray *why)
{
    QFile file(path);
    const bool removed = file.remove();
    *why = file.errorString().toLocal8Bit();
    return removed;
}
