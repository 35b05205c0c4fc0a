#ifndef KELVODESK_LOGREADER_H
#define KELVODESK_LOGREADER_H

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace KelvoDesk {

// The plugin's diagnostic log as it stands on disk. The plugin writes
// through a buffer, so lines reach the file only when the buffer fills or
// the log is closed; what is read here can lag behind what the plugin did.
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
