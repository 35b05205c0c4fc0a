#ifndef TICKBENCH_H
#define TICKBENCH_H

#include <QtCore/QList>

// One steady-state tick against its floor, over rosters of the given sizes,
// with the log closed and open; each iteration times both, in turn first.
namespace Bench {

void registerTickBenchmarks(const QList<int> &sizes);

// Fails the run when the bytes the floor writes are not those the plugin
// logs, for the rosters small enough to take them from the log file.
void checkLearntLog(const QList<int> &sizes);

// The figures of the tick benchmarks that ran, and how they stand against
// the targets; false when a target was missed.
bool reportTickFigures(bool judgeTargets);

} // namespace Bench

#endif // TICKBENCH_H
