#ifndef BONAVO_SCRIPT_H
#define BONAVO_SCRIPT_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Reliability {

class PromiseChecker;

// Turns bytes into a world and a story: accounts, contacts with their names
// and extra fields, settings, then a sequence of host actions and date jumps,
// each checked as PromiseChecker checks every step. Any bytes make a valid story; the
// same bytes always make the same one. Returns the first broken promise, or
// an empty text.
QString runScript(PromiseChecker &world, const QByteArray &bytes);

} // namespace Reliability

#endif // BONAVO_SCRIPT_H
