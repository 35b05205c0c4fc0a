#include "log.h"

#include <QtCore/QByteArray>

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {

// A tick writes a line or more for every contact, and handing each line to
// QFile costs far more than its bytes. Lines gather here and reach the file
// in blocks of this size: the disk is at most one block behind, and the file
// object's own buffer is passed by.
const int blockSize = 256 * 1024;

// Plain data: it stays usable until the library is gone, whatever the order
// in which the library's static objects are destroyed.
char pending[blockSize];
int pendingSize = 0;

// Bytes written since the log was opened or last emptied, counted as they
// land in the file. Kept here because asking the file for its size would
// flush its buffer.
qint64 logSize = 0;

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

void handOver()
{
    if (pendingSize > 0)
        logFile.write(pending, pendingSize);
    pendingSize = 0;
}

} // namespace

bool logIsOpen = false;

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logIsOpen)
        closeLog();
    pendingSize = 0;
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
    const qint64 stored = storedLength(line, length);
    if (logSize + stored > MaxLogSize) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest. A device
        // behind the name (a pipe, /dev/full) cannot be emptied, and asking
        // it to seek only has Qt warn on the messenger's console.
        pendingSize = 0;
        if (!logFile.isSequential()) {
            logFile.resize(0);
            logFile.seek(0);
        }
        logSize = 0;
    }
    if (pendingSize + length > blockSize)
        handOver();
    if (length > blockSize) {
        logFile.write(line, length);
    } else {
        memcpy(pending + pendingSize, line, size_t(length));
        pendingSize += length;
    }
    logSize += stored;
}

} // namespace Internal
} // namespace Bonavo
