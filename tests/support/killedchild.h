// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KILLEDCHILD_H
#define KILLEDCHILD_H

#include <QtCore/QByteArray>

class PluginFixture;

namespace KilledChild {
// Runs work on host in a child process whose current directory is host's,
// and ends the child once work returns, without warning, the way the system
// kills a process. Returns false with a message in *why when the
// child did not end so.
//
// Windows has no fork(): there the child is this test program started again
// for testFunction alone, in which run() is reached again, does the work
// and kills its own process.
bool run(PluginFixture &host, void (*work)(PluginFixture &), const char *testFunction, QByteArray *why);
} // namespace KilledChild

#endif // KILLEDCHILD_H
