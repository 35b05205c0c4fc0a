#ifndef KELVODESK_LOGREADER_H
#define KELVODESK_LOGREADER_H

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace KelvoDesk {

// The plugin's diagnostic log as it stands on disk. The plugin hands its
// lines to the file at the end of every tick and of every call from the
// host, so between two of them what is read here is all it wrote.
// Only a regular file is read, and of a longer one only its last MaxBytes
// (from the first line that starts in them): anything else at the path, a
// pipe or a device, reads as empty.
class LogReader
{
public:
    static const char FileName[]; // "bvp_log.txt"
    static const qint64 MaxBytes = 4 * 1024 * 1024;

    LogReader() = default;
    explicit LogReader(const QString &path);

    QString path() const;
    // Reads the file again if it changed since the last read; true when the
    // text changed. A missing file reads as empty.
    bool refresh();
    QString text() const;
    bool exists() const;

private:
    QString m_path;
    QString m_text;
    bool m_exists = false;
    qint64 m_size = -1;
    QDateTime m_modified;
};

} // namespace KelvoDesk

#endif // KELVODESK_LOGREADER_H
