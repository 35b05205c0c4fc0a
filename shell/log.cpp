#include "log.h"

#include <QtCore/QByteArray>

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {

// A tick writes tens of thousands of lines. Handing each to QFile costs far
// more than the bytes themselves, so lines wait here and go to the file in
// blocks. The file object buffers this many bytes and writes them out when
// the next piece would not fit; the block goes out at exactly those moments,
// so the file on disk holds at every moment what it would hold had each line
// been written to the file object on its own.
const int fileBufferSize = 16384;

// Plain data: it stays usable until the library is gone, whatever the order
// in which the library's static objects are destroyed.
char pending[fileBufferSize];
int pendingSize = 0;
// What the pending bytes take in the file (text mode stores a newline as
// CR LF on Windows).
int pendingStored = 0;

// Bytes written since the log was opened or last emptied, counted as they
// land in the file. Kept here because asking the file for its size would
// flush its buffer.
qint64 logSize = 0;

#if defined(Q_OS_WIN)
const int storedNewline = 2;
#endif

void handOver()
{
    if (pendingSize > 0)
        logFile.write(pending, pendingSize);
    pendingSize = 0;
    pendingStored = 0;
}

void dropPending()
{
    pendingSize = 0;
    pendingStored = 0;
}

void append(const char *piece, int length, int stored)
{
    if (pendingStored + stored > fileBufferSize) {
        handOver();
        logFile.flush();
    }
    if (stored > fileBufferSize) {
        // Larger than the file object's buffer: it would write this past
        // its buffer at once.
        logFile.write(piece, length);
        return;
    }
    memcpy(pending + pendingSize, piece, size_t(length));
    pendingSize += length;
    pendingStored += stored;
}

} // namespace

bool logIsOpen = false;

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logIsOpen)
        closeLog();
    dropPending();
    logFile.setFileName("bvp_log.txt");
    logIsOpen = logFile.open(QIODevice::WriteOnly | QIODevice::Text);
    logSize = 0;
}

void closeLog()
{
    handOver();
    logFile.close();
    logIsOpen = false;
}

void finishLog()
{
    if (logIsOpen)
        handOver();
}

void writeOpenLog(const char *line)
{
    const int length = int(qstrlen(line));
#if defined(Q_OS_WIN)
    int stored = length;
    for (const char *c = line; *c; ++c) {
        if (*c == '\n')
            stored += storedNewline - 1;
    }
#else
    const int stored = length;
#endif
    if (logSize + stored > MaxLogSize) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest. A device
        // behind the name (a pipe, /dev/full) cannot be emptied, and asking
        // it to seek only has Qt warn on the messenger's console.
        dropPending();
        if (!logFile.isSequential()) {
            logFile.resize(0);
            logFile.seek(0);
        }
        logSize = 0;
    }
#if defined(Q_OS_WIN)
    // The file object writes the text between line ends and each CR LF as
    // pieces of their own, and may write its buffer out between any two.
    const char *start = line;
    for (const char *c = line;; ++c) {
        if (*c != '\n' && *c != '\0')
            continue;
        if (c > start)
            append(start, int(c - start), int(c - start));
        if (*c == '\0')
            break;
        append(c, 1, storedNewline);
        start = c + 1;
    }
#else
    append(line, length, stored);
#endif
    logSize += stored;
}

} // namespace Internal
} // namespace Bonavo
