// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BENCHWORLDFILE_H
#define BENCHWORLDFILE_H

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

// World files for the host programs' benchmarks: one logged-in account,
// every option on, the plugin loaded at the start, which is six days after
// the bench day, when the first contacts come within reach.
namespace Bench {

enum WorldRoster {
    BenchRoster,   // as benchroster.h: a third with birthdays, in 300 days from three weeks on
    EvenBirthdays, // every contact an adult with a birthday, the days of the year in turn
};

QByteArray worldFile(int contacts, qint64 seconds, WorldRoster roster = BenchRoster);

const char *rosterName(WorldRoster roster);

} // namespace Bench

#endif // BENCHWORLDFILE_H
