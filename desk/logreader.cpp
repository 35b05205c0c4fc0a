// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "logreader.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoDesk {

namespace {
// How much of what was read last stands for it: the same bytes at the same
// place tell the same file, grown or not.
const int CheckBytes = 64;

// Reads up to size bytes at offset; fewer when the file ends first.
QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes;
    bytes.resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(size - done), offset + done);
        if (got <= 0)
            break;
        done += got;
    }
    bytes.resize(int(done));
    return bytes;
}

// Where text's last MaxBytes begin, at the start of the first line in them;
// a longer line than that is cut.
int tailStart(const QString &text)
{
    const int start = text.size() - LogReader::MaxBytes;
    if (start <= 0 || text.at(start - 1) == QLatin1Char('\n'))
        return qMax(0, start);
    const int newline = text.indexOf(QLatin1Char('\n'), start);
    return newline < 0 ? start : newline + 1;
}
} // namespace

const char LogReader::FileName[] = "bvp_log.txt";

LogReader::LogReader(const QString &path) : m_path(path) {}

QString LogReader::path() const
{
    return m_path;
}

void LogReader::restart()
{
    m_restart = true;
}

LogReader::Change LogReader::refresh()
{
    m_added.clear();
    m_trimmed = 0;
    // Opening never waits (a pipe at the path), and a device is never read.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular) {
        if (fd >= 0)
            ::close(fd);
        m_device = m_inode = 0;
        m_offset = 0;
        m_lastBytes.clear();
        m_restart = false;
        return take(QByteArray(), true);
    }

    const qint64 size = status.st_size;
    bool same = !m_restart && quint64(status.st_dev) == m_device && quint64(status.st_ino) == m_inode
                && size >= m_offset;
    if (same && !m_lastBytes.isEmpty()) {
        const QByteArray there = readAt(fd, m_offset - m_lastBytes.size(), m_lastBytes.size());
        m_bytesRead += there.size();
        same = there == m_lastBytes;
    }
    qint64 from = same ? m_offset : 0;
    bool replace = !same;
    if (size - from > MaxBytes) {
        from = size - MaxBytes;
        replace = true;
    }
    if (!replace && size == from) {
        ::close(fd);
        return Unchanged;
    }
    // A tail starts at a line's beginning: the byte before it tells.
    const qint64 before = replace && from > 0 ? 1 : 0;
    QByteArray bytes = readAt(fd, from - before, size - from + before);
    ::close(fd);
    m_bytesRead += bytes.size();
    if (before) {
        const int newline = bytes.indexOf('\n');
        bytes.remove(0, newline < 0 ? 1 : newline + 1);
    }

    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
    m_offset = from + bytes.size();
    m_lastBytes = replace ? bytes.right(CheckBytes) : (m_lastBytes + bytes).right(CheckBytes);
    m_restart = false;
    return take(bytes, replace);
}

LogReader::Change LogReader::take(const QByteArray &bytes, bool replace)
{
    // The plugin writes 8-bit English lines.
    m_added = QString::fromLatin1(bytes);
    if (replace) {
        if (m_added.isEmpty() && m_text.isEmpty())
            return Unchanged;
        m_text = m_added;
        return Replaced;
    }
    if (m_added.isEmpty())
        return Unchanged;
    m_text += m_added;
    m_trimmed = tailStart(m_text);
    m_text.remove(0, m_trimmed);
    return Appended;
}

QString LogReader::text() const
{
    return m_text;
}

QString LogReader::added() const
{
    return m_added;
}

int LogReader::trimmed() const
{
    return m_trimmed;
}

qint64 LogReader::bytesRead() const
{
    return m_bytesRead;
}

} // namespace KelvoDesk
