// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_SCRIPT_H
#define BONAVO_SCRIPT_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Reliability {

class PromiseChecker;

// Turns bytes into a world and a story: accounts, contacts with their names
// and extra fields, settings, then a sequence of host actions and date jumps,
// each checked as PromiseChecker checks every step. Any bytes make a valid story; the
// same bytes always make the same one. A first byte of 0xff reads the rest
// in a second grammar, which adds resets and loads from inside the host
// calls of the load and of the reminders, and a second copy of the library;
// any other input reads as it did before that grammar came. A second byte
// of 0xfe then adds a third: resets and loads from inside the questions for
// the roster and the account list, loads from inside an unload, a quit or
// the first load's connections, a second copy at work once the first is
// unloaded, and a log made read-only. A third byte of 0xfd tells that story
// in a messenger whose renames take effect only after the events it runs
// inside them. Returns the first broken promise, or an empty text.
QString runScript(PromiseChecker &world, const QByteArray &bytes);

} // namespace Reliability

#endif // BONAVO_SCRIPT_H
