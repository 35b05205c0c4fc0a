// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_LOGREADER_H
#define KELVODESK_LOGREADER_H

#include <QtCore/QString>

namespace KelvoDesk {

// The plugin's diagnostic log as it stands on disk. The plugin hands its
// lines to the file at the end of every tick and of every call from the
// host, so between two of them what is read here is all it wrote.
//
// Each look reads only what was added since the last one: a log that grows
// by a line costs a line, whatever its size. It starts again from the file's
// end when the file was emptied or replaced since (or when told to), and it
// keeps the last MaxBytes of the text (from the first line that starts in
// them), so that a look never reads more than that. Only a regular file is
// read: anything else at the path, a pipe or a device, reads as empty.
class LogReader
{
public:
    static const char FileName[]; // "bvp_log.txt"
    static const int MaxBytes = 64 * 1024;

    enum Change {
        Unchanged,
        Appended, // added() follows the text there was; trimmed() characters went from its front
        Replaced  // the text is added() alone
    };

    LogReader() = default;
    explicit LogReader(const QString &path);

    QString path() const;
    // Looks at the file again. A missing file reads as empty.
    Change refresh();
    // The next look reads the file from its start (rather, its last
    // MaxBytes): its owner knows it was emptied.
    void restart();

    QString text() const;
    // What the last refresh() read, and what it dropped from the front.
    QString added() const;
    int trimmed() const;
    // Every byte read from the file so far.
    qint64 bytesRead() const;

private:
    Change take(const QByteArray &bytes, bool replace);

    QString m_path;
    QString m_text;
    QString m_added;
    int m_trimmed = 0;
    bool m_restart = false;
    qint64 m_bytesRead = 0;
    // Where the last look stopped in which file, and the bytes just before
    // that point: a file emptied and written again past it shows there.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_offset = 0;
    QByteArray m_lastBytes;
};

} // namespace KelvoDesk

#endif // KELVODESK_LOGREADER_H
