// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef TICKLOG_H
#define TICKLOG_H

#include <QtCore/QByteArray>
#include <QtCore/QDate>

// What one steady-state tick of the plugin writes to its log over a bench
// roster (see benchroster.h), learnt from the plugin itself.
namespace Bench {

// Composed from what the plugin logs for a roster of one contact of each
// kind, so that it also serves rosters whose tick outgrows the log file.
QByteArray steadyTickLog(int contacts, const QDate &today);

// Taken from the log file after a run over the whole roster: the bytes the
// second tick added. Empty when the file could not hold them.
QByteArray capturedTickLog(int contacts, const QDate &today);

} // namespace Bench

#endif // TICKLOG_H
