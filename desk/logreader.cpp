#include "logreader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace KelvoDesk {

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

    QString text;
    QFile file(m_path);
    if (exists && file.open(QIODevice::ReadOnly))
        text = QString::fromLatin1(file.readAll()); // the plugin writes 8-bit English lines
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
