// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "boundedread.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoSim {

// Worked out from the constant, so messages follow a change of the limit: 67108864 bytes give "64
// MiB".
QString sizeLimitText()
{
    return QStringLiteral("%1 MiB").arg(MaxWorldBytes / (1024 * 1024));
}

bool readBounded(const QString &path, QByteArray *out, QString *error)
{
    const auto failure = [&](const QString &what) {
        *error = path + QStringLiteral(": ") + what;
        return false;
    };
    // Takes the reason from errno, so it has to be called straight after the call that failed.
    const auto cannotRead = [&]() {
        return failure(QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    };
    const QString tooBig = QStringLiteral("larger than %1, the limit for a world file").arg(sizeLimitText());

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotRead();
    // Closes the descriptor on each way out from here on, after the returned error text is made.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status;
    // Non-blocking mode was only for the opening; left on, a read from a pipe with nothing in it
    // yet would fail instead of waiting.
    if (::fstat(fd, &status) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return cannotRead();
    if (S_ISREG(status.st_mode) && status.st_size > MaxWorldBytes)
        return failure(tooBig);

    QByteArray bytes;
    qint64 size = 0;
    // One byte more than the file holds: with 10 bytes, the first read fills 10 of 11 and the next
    // finds the end without growing the buffer.
    bytes.resize(S_ISREG(status.st_mode) ? int(status.st_size) + 1 : 64 * 1024);
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxWorldBytes)
                return failure(tooBig);
            // From 64 KiB the buffer doubles up to 64 MiB, then gains one last byte; if that fills
            // too, the input is over the limit.
            bytes.resize(int(qMin<qint64>(2 * size, MaxWorldBytes + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cannotRead();
        if (got == 0)
            break;
        size += got;
    }
    if (size > MaxWorldBytes)
        return failure(tooBig);
    bytes.resize(int(size));
    *out = bytes;
    return true;
}

} // namespace KelvoSim
