#include "log.h"
#include "ownfile.h"

#include <QtCore/QByteArray>

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {

// A tick writes a line or more for every contact, and handing each line to
// the system costs far more than its bytes. Lines gather here and reach the
// file in blocks of this size, and whatever is left at the end of each call
// into the plugin (see flushLog()).
const int blockSize = 256 * 1024;

// What a line takes in the file: on Windows a newline is stored as CR LF,
// as a file written in text mode has it (the plugin writes the CRs itself).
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

// The file the log writes while it is open.
NativeFile logHandle;

// The lines on their way to the file, and the count of the bytes the file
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
#if defined(Q_OS_WIN)
        Q_UNUSED(length);
        for (const char *c = line; *c; ++c) {
            if (m_pendingSize + 2 > blockSize)
                handOver();
            if (*c == '\n')
                m_pending[m_pendingSize++] = '\r';
            m_pending[m_pendingSize++] = *c;
        }
#else
        if (m_pendingSize + length > blockSize)
            handOver();
        if (length > blockSize) {
            writeOwnFile(logHandle, line, static_cast<unsigned long>(length));
        } else {
            memcpy(m_pending + m_pendingSize, line, size_t(length));
            m_pendingSize += length;
        }
#endif
        m_fileSize += stored;
    }

    void handOver()
    {
        if (m_pendingSize > 0)
            writeOwnFile(logHandle, m_pending, static_cast<unsigned long>(m_pendingSize));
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

const char logName[] = "bvp_log.txt";

} // namespace

bool logIsOpen = false;

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logIsOpen)
        closeLog();
    buffer.restart();
    // Every block, and the rest at the end of a call, goes straight to the
    // system, where a crash of the messenger cannot lose it.
    logIsOpen = openOwnFile(logName, &logHandle);
}

void closeLog()
{
    if (logIsOpen) {
        buffer.handOver();
        closeOwnFile(logHandle);
    }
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
}

void writeOpenLog(const char *line)
{
    const int length = int(qstrlen(line));
    const qint64 stored = storedLength(line, length);
    if (buffer.wouldPassBound(stored)) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest.
        buffer.restart();
        restartOwnFile(logHandle);
    }
    buffer.append(line, length, stored);
}

} // namespace Internal
} // namespace Bonavo
