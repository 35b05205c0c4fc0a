#ifndef BONAVO_LOG_H
#define BONAVO_LOG_H

#include <QtCore/QFile>
#include <QtCore/QtGlobal>

namespace Bonavo {
namespace Internal {

extern QFile logFile;

// The log never grows past this; see writeLog().
const qint64 MaxLogSize = 4 * 1024 * 1024;

// Opens "bvp_log.txt" in the current directory, emptied.
void openLog();
void closeLog();

// Writes one whole line (a literal ending in "\n") with a single write. A
// closed log drops it without a word: the messenger's console must not fill
// with warnings because a log directory is not writable.
void writeLog(const char *line);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_LOG_H
