// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_LOG_H
#define BONAVO_LOG_H

#include "ownfile.h"

#include <QtCore/QtGlobal>

namespace Bonavo {
namespace Internal {

// The log never grows past this; see Log::write().
const qint64 MaxLogSize = 4 * 1024 * 1024;

// The diagnostic log, "bvp_log.txt" in the current directory: its file, the
// lines on their way to it and whether it is open. The plugin object holds
// one, declared before everything that writes to it, so that it takes the
// lines of the plugin's own destruction too; its own destruction closes it
// with every line still waiting written: the library's static objects go
// without an unload, and the file must not stay open, nor held against the
// next messenger, once the library is gone.
class Log
{
public:
    Log();
    ~Log();

    // Opens the file, emptied. Anything there but a file of its own leaves
    // the log closed for this load, as a directory that cannot be written
    // does. A log open already starts a new one as well.
    void open();
    void close();

    // Whether the log is open, as open() and close() left it. A tick writes
    // a line or more for every contact, and with the log closed that test is
    // all the line costs.
    bool isOpen() const { return m_open; }

    // Writes one whole line (a literal ending in "\n"); the file receives
    // the lines whole and in order, a block at a time and at each flush(). A
    // closed log drops the line silently: the messenger's console must not
    // fill with warnings because a log directory is not writable.
    //
    // The lines are the messenger's own, spelt as its users and their
    // helpers know them from its log: the misspellings, the odd capitals and
    // the blank before some newlines are kept on purpose, letter for letter:
    // do not correct them.
    void write(const char *line)
    {
        if (m_open)
            writeOpen(line);
    }

    // Hands every line written so far to the operating system.
    void flush()
    {
        if (m_open)
            handOver();
    }

private:
    Q_DISABLE_COPY(Log)

    // A tick writes a line or more for every contact, and handing each line
    // to the system costs far more than its bytes. Lines gather in the
    // buffer and reach the file in blocks of this size, and whatever is left
    // at the end of each call into the plugin (see LogHandOver).
    enum { BlockSize = 256 * 1024 };

    void writeOpen(const char *line);
    void append(const char *line, int length, qint64 stored);
    void handOver();
    // For a file that is empty now: nothing waits and nothing is counted.
    void restart();

    bool m_open;
    // The file the log writes while it is open.
    NativeFile m_file;
    // Bytes written since the log was opened or last emptied, counted as
    // they land in the file. Kept here because asking the file for its size
    // costs a call to the system for every line.
    qint64 m_fileSize;
    int m_pendingSize;
    char m_pending[BlockSize];
};

// Flushes the log when a call into the plugin ends, however it returns: a
// messenger killed or crashing between two calls loses none of their lines.
class LogHandOver
{
public:
    explicit LogHandOver(Log &log) : m_log(log) {}
    ~LogHandOver() { m_log.flush(); }

private:
    Q_DISABLE_COPY(LogHandOver)

    Log &m_log;
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_LOG_H
