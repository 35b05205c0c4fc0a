// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef TICKBENCH_H
#define TICKBENCH_H

#include <QtCore/QList>

// One steady-state tick against its floor, over rosters of the given sizes,
// with the log closed and open, and with an empty and a full register; each
// iteration times both, in turn first.
namespace Bench {

// The names in the register of the full-register cases: a busy birthday day
// on a big roster.
const int FullRegister = 1000;

// The full-register sizes run with that many names in the register.
void registerTickBenchmarks(const QList<int> &sizes, const QList<int> &fullRegisterSizes);

// Fails the run when the bytes the floor writes are not those the plugin
// logs, for the rosters small enough to take them from the log file.
void checkLearntLog(const QList<int> &sizes);

// The figures of the tick benchmarks that ran, and how they stand against
// the targets; false when a target was missed. A closedRatioBound above 0
// also judges every tick with the log closed against its floor, pair by
// pair: a bound loose enough for a busy machine, which still catches a
// stand-in or a plugin that costs several times what it did.
bool reportTickFigures(bool judgeTargets, double closedRatioBound = 0);

} // namespace Bench

#endif // TICKBENCH_H
