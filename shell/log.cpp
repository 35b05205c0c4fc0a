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

// Plain data: it stays usable until the library is gone, whatever the order
// in which the library's static objects are destroyed.
char pending[blockSize];
int pendingSize = 0;

// Bytes written since the log was opened or last emptied, counted as they
// land in the file. Kept here because asking the file for its size costs a
// call to the system for every line.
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

const char logName[] = "bvp_log.txt";

} // namespace

bool logIsOpen = false;

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logIsOpen)
        closeLog();
    pendingSize = 0;
    logFile.setFileName(logName);
    // Unbuffered: every block, and the rest at the end of a call, goes
    // straight to the system, where a crash of the messenger cannot lose it.
    // Text mode stores each newline as the system's line end.
    const int fd = openOwnFile(logName);
    logIsOpen = fd >= 0
                && logFile.open(fd, QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered,
                                QFile::AutoCloseHandle);
    if (fd >= 0 && !logIsOpen)
        closeOwnFile(fd);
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

void flushOpenLog()
{
    handOver();
    logFile.flush();
}

void writeOpenLog(const char *line)
{
    const int length = int(qstrlen(line));
    const qint64 stored = storedLength(line, length);
    if (logSize + stored > MaxLogSize) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest.
        pendingSize = 0;
        logFile.resize(0);
        logFile.seek(0);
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
