#include "log.h"
#include "ownfile.h"

#include <QtCore/QByteArray>

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {

// A tick writes a line or more for every contact, and handing each line to
// QFile costs far more than its bytes. Lines gather here and reach the file
// in blocks of this size, and whatever is left at the end of each call into
// the plugin (see flushLog()); the file object's own buffer is passed by.
const int blockSize = 256 * 1024;

// What a line takes in the file: text mode stores a newline as CR LF on
// Windows.
qint64 storedLength(const char *line, int length)
{
    qint64 stored = length;
#if defined(Q_OS_WIN)
    for (const char *c = line; *c; ++c) {
        if (*c == '\n')
            ++stored;
    }
#else
    Q_UNUSED(line);
#endif
    return stored;
}

// The lines on their way to logFile, and the count of the bytes the file
// holds. Plain data, without constructor or destructor: it stays usable
// until the library is gone, whatever the order in which the library's
// static objects are destroyed.
class LineBuffer
{
public:
    // For a file that is empty now: nothing waits and nothing is counted.
    void restart()
    {
        m_pendingSize = 0;
        m_fileSize = 0;
    }

    // Whether a line that takes this many bytes in the file would take the
    // file past the log's bound.
    bool wouldPassBound(qint64 stored) const { return m_fileSize + stored > MaxLogSize; }

    void append(const char *line, int length, qint64 stored)
    {
        if (m_pendingSize + length > blockSize)
            handOver();
        if (length > blockSize) {
            logFile.write(line, length);
        } else {
            memcpy(m_pending + m_pendingSize, line, size_t(length));
            m_pendingSize += length;
        }
        m_fileSize += stored;
    }

    void handOver()
    {
        if (m_pendingSize > 0)
            logFile.write(m_pending, m_pendingSize);
        m_pendingSize = 0;
    }

private:
    char m_pending[blockSize];
    int m_pendingSize;
    // Bytes written since the log was opened or last emptied, counted as
    // they land in the file. Kept here because asking the file for its size
    // costs a call to the system for every line.
    qint64 m_fileSize;
};

LineBuffer buffer;

// The descriptor logFile writes through while the log is open, else -1.
// The file object leaves it open at close(): closeLog() closes it.
int logDescriptor = -1;

const char logName[] = "bvp_log.txt";

void closeDescriptor()
{
    if (logDescriptor >= 0)
        closeOwnFile(logDescriptor);
    logDescriptor = -1;
}

} // namespace

bool logIsOpen = false;

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logIsOpen)
        closeLog();
    buffer.restart();
    logFile.setFileName(logName);
    // Unbuffered: every block, and the rest at the end of a call, goes
    // straight to the system, where a crash of the messenger cannot lose it.
    // Text mode stores each newline as the system's line end. The open()
    // that could hand the descriptor over to the file object came with
    // Qt 4.8; a plugin that called it would not load on an older Qt.
    logDescriptor = openOwnFile(logName);
    logIsOpen = logDescriptor >= 0
                && logFile.open(logDescriptor, QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
    if (!logIsOpen)
        closeDescriptor();
}

void closeLog()
{
    buffer.handOver();
    logFile.close();
    closeDescriptor();
    logIsOpen = false;
}

void finishLog()
{
    if (logIsOpen)
        closeLog();
}

void flushOpenLog()
{
    buffer.handOver();
    logFile.flush();
}

void writeOpenLog(const char *line)
{
    const int length = int(qstrlen(line));
    const qint64 stored = storedLength(line, length);
    if (buffer.wouldPassBound(stored)) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest.
        buffer.restart();
        logFile.resize(0);
        logFile.seek(0);
    }
    buffer.append(line, length, stored);
}

} // namespace Internal
} // namespace Bonavo
