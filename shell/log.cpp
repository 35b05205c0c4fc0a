#include "log.h"

#include <QtCore/QByteArray>

namespace Bonavo {
namespace Internal {

namespace {
// Bytes written since the log was opened or last emptied, counted as they
// land in the file (text mode stores a newline as CR LF on Windows). Kept
// here because asking the file for its size would flush its buffer.
qint64 logSize = 0;

qint64 storedLength(const char *line)
{
    qint64 length = qstrlen(line);
#if defined(Q_OS_WIN)
    for (const char *c = line; *c; ++c) {
        if (*c == '\n')
            ++length;
    }
#endif
    return length;
}
} // namespace

void openLog()
{
    // A second load without an unload between starts a new log as well.
    if (logFile.isOpen())
        logFile.close();
    logFile.setFileName("bvp_log.txt");
    logFile.open(QIODevice::WriteOnly | QIODevice::Text);
    logSize = 0;
}

void closeLog()
{
    logFile.close();
}

void writeLog(const char *line)
{
    if (!logFile.isOpen())
        return;
    const qint64 length = storedLength(line);
    if (logSize + length > MaxLogSize) {
        // Rather than fill the user's disk: start the file again. A device
        // behind the name (a pipe, /dev/full) cannot be emptied, and asking
        // it to seek only has Qt warn on the messenger's console.
        if (!logFile.isSequential()) {
            logFile.resize(0);
            logFile.seek(0);
        }
        logSize = 0;
    }
    logFile.write(line);
    logSize += length;
}

} // namespace Internal
} // namespace Bonavo
