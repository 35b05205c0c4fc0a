// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "heldfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The descriptors of this process open on the file.
int descriptorsOn(const QString &path)
{
    struct stat target;
    // A name that cannot be looked up counts as having no descriptors.
    if (stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    int count = 0;
    const QStringList entries = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (int i = 0; i < entries.size(); ++i) {
        struct stat status;
        const QByteArray entry = QFile::encodeName("/proc/self/fd/" + entries.at(i));
        // Device and inode together identify a file, so a descriptor opened through another name
        // or a link to it counts too. The entry is looked up through its link, which leads to what
        // the descriptor has open.
        if (stat(entry.constData(), &status) == 0 && status.st_dev == target.st_dev && status.st_ino == target.st_ino)
            ++count;
    }
    return count;
}

bool holdsThisMany(const QString &path, int expected, QByteArray *why)
{
    const int count = descriptorsOn(path);
    *why = QByteArray::number(count) + " descriptors open on " + QFile::encodeName(path);
    return count == expected;
}
} // namespace

bool isHeldForWriting(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock belongs to the opening, not the process, so a lock this process holds through
    // another descriptor refuses this one too. The result is taken before close(), which may
    // change errno and drops a lock just gained.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool isHeldOnce(const QString &path, QByteArray *why)
{
    return holdsThisMany(path, 1, why);
}

bool isLetGo(const QString &path, QByteArray *why)
{
    return holdsThisMany(path, 0, why);
}
