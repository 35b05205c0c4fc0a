// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_QUOTING_H
#define KELVOSIM_QUOTING_H

#include <QtCore/QString>

namespace KelvoSim {

// Text from outside (a world file, the plugin) as it may stand on one line
// of output: quotes and backslashes escaped with a backslash, and every
// character that could end the line, move the cursor, talk to the terminal
// or reorder the text around it (C0 and C1 controls, DEL, U+2028, U+2029,
// the bidirectional overrides and isolates) as an escape: \n, \r, \t,
// \x1b, \u0085 and the like.
QString escaped(const QString &text);

// The same in double quotes.
QString quoted(const QString &text);

} // namespace KelvoSim

#endif // KELVOSIM_QUOTING_H
