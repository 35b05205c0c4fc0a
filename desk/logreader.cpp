#include "logreader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoDesk {

namespace {
// The end of a regular file at path, at most LogReader::MaxBytes of it; empty
// for anything else. Opening never waits (a pipe at the path), and a device
// is never read.
QByteArray readTail(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const qint64 start = qMax<qint64>(0, status.st_size - LogReader::MaxBytes);
        bytes.resize(int(status.st_size - start));
        qint64 size = 0;
        while (size < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + size, size_t(bytes.size() - size), start + size);
            if (got <= 0)
                break;
            size += got;
        }
        bytes.resize(int(size));
        // A tail starts at a line's beginning.
        if (start > 0)
            bytes.remove(0, bytes.indexOf('\n') + 1);
    }
    ::close(fd);
    return bytes;
}
} // namespace

const char LogReader::FileName[] = "bvp_log.txt";

LogReader::LogReader(const QString &path) : m_path(path) {}

QString LogReader::path() const
{
    return m_path;
}

bool LogReader::refresh()
{
    const QFileInfo info(m_path);
    const bool exists = info.exists();
    // The plugin empties the file at each load, so a change of size or of
    // time tells a new text; equal size and time within the file system's
    // resolution can hide one, which the next write shows.
    if (exists == m_exists && info.size() == m_size && info.lastModified() == m_modified)
        return false;
    m_exists = exists;
    m_size = info.size();
    m_modified = info.lastModified();

    // The plugin writes 8-bit English lines.
    const QString text = exists ? QString::fromLatin1(readTail(m_path)) : QString();
    if (text == m_text)
        return false;
    m_text = text;
    return true;
}

QString LogReader::text() const
{
    return m_text;
}

bool LogReader::exists() const
{
    return m_exists;
}

} // namespace KelvoDesk
