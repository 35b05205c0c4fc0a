// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// bonavo-bench: what a tick of the plugin costs on the host's thread.
//
//   bonavo-bench [--smoke] [--closed-ratio-at-most R] [Google Benchmark options]
//
// --smoke runs the small rosters only, for a quick check that everything
// still builds and runs; it judges none of the targets. With
// --closed-ratio-at-most, every tick with the log closed must cost at most
// R times its floor (the median of the pairs), a check that holds on a busy
// machine: the tests run it so.

#include "benchoptions.h"
#include "protocolbench.h"
#include "simdays.h"
#include "tickbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The plugin's timer needs an application object before the library loads.
    QCoreApplication app(argc, argv);
    const bool smoke = Bench::takeFlag(argc, argv, "--smoke");
    const QString ratioOption = Bench::takeOption(argc, argv, "--closed-ratio-at-most");
    bool ratioGiven = ratioOption.isEmpty();
    const double closedRatioBound = ratioOption.isEmpty() ? 0 : ratioOption.toDouble(&ratioGiven);
    if (!ratioGiven || closedRatioBound < 0) {
        std::fprintf(stderr, "bonavo-bench: --closed-ratio-at-most: \"%s\" is not a ratio\n", qPrintable(ratioOption));
        return 2;
    }

    const QList<int> sizes = smoke ? QList<int>{100, 1000} : QList<int>{100, 1000, 10000, 100000};
    Bench::checkLearntLog({100, 1000});
    Bench::registerTickBenchmarks(sizes, smoke ? QList<int>{1000} : QList<int>{1000, 100000});
    Bench::registerSimulatedDays(smoke ? QList<int>{12} : QList<int>{12, 1000});
    Bench::registerProtocolBenchmarks(smoke ? QList<int>{500, 2000} : QList<int>{5000, 20000});

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    const bool ticksMet = Bench::reportTickFigures(!smoke, closedRatioBound);
    const bool met = Bench::reportProtocolFigures(!smoke) && ticksMet;
    benchmark::Shutdown();
    return met ? 0 : 1;
}
