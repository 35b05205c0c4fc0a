#ifndef BONAVO_LOG_H
#define BONAVO_LOG_H

#include <QtCore/QtGlobal>

namespace Bonavo {
namespace Internal {

// The log never grows past this; see writeLog().
const qint64 MaxLogSize = 4 * 1024 * 1024;

// Opens "bvp_log.txt" in the current directory, emptied. Anything there
// but a file of its own leaves the log closed for this load, as a directory
// that cannot be written does.
void openLog();
void closeLog();
// Closes the log for a library unload that comes while it is open, with
// every line still waiting written: the library's static objects go
// without an unload, and the file must not stay open, nor held against the
// next messenger, once the library is gone.
void finishLog();

// Whether the log is open, as openLog() and closeLog() left it. A tick writes
// a line or more for every contact, and with the log closed that test is
// all the line costs.
extern bool logIsOpen;

void writeOpenLog(const char *line);
void flushOpenLog();

// Hands every line written so far to the operating system.
inline void flushLog()
{
    if (logIsOpen)
        flushOpenLog();
}

// Flushes the log when a call into the plugin ends, however it returns: a
// messenger killed or crashing between two calls loses none of their lines.
class LogHandOver
{
public:
    LogHandOver() {}
    ~LogHandOver() { flushLog(); }

private:
    LogHandOver(const LogHandOver &);
    LogHandOver &operator=(const LogHandOver &);
};

// Writes one whole line (a literal ending in "\n"); the file receives the
// lines whole and in order, a block at a time and at each flushLog(). A
// closed log drops the line silently: the messenger's console must not
// fill with warnings because a log directory is not writable.
//
// The lines are the messenger's own, spelt as its users and their helpers
// know them from its log: the misspellings, the odd capitals and the blank
// before some newlines are kept on purpose, letter for letter: do not
// correct them.
inline void writeLog(const char *line)
{
    if (logIsOpen)
        writeOpenLog(line);
}

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_LOG_H
