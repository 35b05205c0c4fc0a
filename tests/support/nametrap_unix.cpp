// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "nametrap.h"

#include <QtCore/QFile>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// These texts are both the names kinds() hands out and the keys lay() compares with.
const char fifoNobodyReading[] = "named pipe, nobody reading";
const char fifoWithReader[] = "named pipe with a reader";
const char socketKind[] = "socket";

QByteArray systemError()
{
    return qt_error_string(errno).toLocal8Bit();
}
} // namespace

NameKind kindAt(const QString &path)
{
    struct stat status;
    // lstat() describes a link itself, even a dangling one. Any failure, not only a missing name,
    // reads as nothing there.
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return NothingThere;
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return RegularFile;
    case S_IFLNK:
        return SymbolicLink;
    case S_IFDIR:
        return Directory;
    case S_IFIFO:
        return NamedPipe;
    case S_IFSOCK:
        return Socket;
    default:
        return OtherKind;
    }
}

LinkResult makeLink(const QString &target, const QString &name, bool hard, NameKind *shown, QByteArray *why)
{
    // A hard link needs a target that exists on the same file system; a symbolic one may dangle.
    // Either fails when name is already taken.
    const bool made = hard ? ::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0
                           : QFile::link(target, name);
    *why = systemError();
    *shown = hard ? RegularFile : SymbolicLink;
    return made ? LinkMade : LinkFailed;
}

struct NameTrap::Private
{
    // -1 means not open, since 0 is a valid descriptor; the destructor closes only what lay()
    // opened.
    Private() : reader(-1), server(-1) {}

    int reader;
    int server;
};

NameTrap::NameTrap() : d(new Private) {}

NameTrap::~NameTrap()
{
    if (d->reader >= 0)
        ::close(d->reader);
    if (d->server >= 0)
        ::close(d->server);
    delete d;
}

QStringList NameTrap::kinds()
{
    return QStringList() << fifoNobodyReading << fifoWithReader << socketKind;
}

bool NameTrap::lay(const QString &kind, const QString &name, QByteArray *why)
{
    const QByteArray path = QFile::encodeName(name);
    if (kind == fifoNobodyReading || kind == fifoWithReader) {
        // This fails when something is already at the name, so the name must be free.
        if (mkfifo(path.constData(), 0600) != 0) {
            *why = "mkfifo: " + systemError();
            return false;
        }
        // Without O_NONBLOCK the opening would wait for a writer. With nobody reading, the reader
        // stays -1.
        if (kind == fifoWithReader && (d->reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK)) < 0) {
            *why = "open: " + systemError();
            return false;
        }
        return true;
    }
    if (kind == socketKind) {
        sockaddr_un address;
        memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // The terminating null needs a byte too: where sun_path has 108, as on Linux, a path of
        // 107 fits and one of 108 is refused.
        if (size_t(path.size()) >= sizeof address.sun_path) {
            *why = "the name is too long for a socket: " + path;
            return false;
        }
        qstrcpy(address.sun_path, path.constData());
        d->server = socket(AF_UNIX, SOCK_STREAM, 0);
        // bind() is what makes the name in the folder. The descriptor is already in d, so the
        // destructor closes it even when a step here fails.
        if (d->server < 0 || bind(d->server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || listen(d->server, 1) != 0) {
            *why = "socket: " + systemError();
            return false;
        }
        return true;
    }
    *why = "no such kind here: " + kind.toLocal8Bit();
    return false;
}

qint64 NameTrap::readAtTheOtherEnd()
{
    if (d->reader < 0)
        return 0;
    char byte;
    // Takes at most one byte out of the pipe and does not wait: 1 when something was written, 0
    // when no writer has it open, -1 when a writer has it open but has written nothing.
    return ::read(d->reader, &byte, 1);
}
