// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "protocolbench.h"

#include "benchworld.h"

#include <hostcontrol.h>
#include <pluginfixture.h>

#include <kelvoprotocol.h>

#include <benchmark/benchmark.h>

#include <QtCore/QMap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

namespace {

// Seconds per run of all the announcements, the median of the runs, by
// their count: a run takes a tenth of a second at most, and one that other
// work on the machine slowed is passed over.
QMap<int, double> &figures()
{
    static QMap<int, double> map;
    return map;
}

void protocolsLoaded(benchmark::State &state, int count)
{
    double total = 0;
    std::vector<double> runs;
    for (auto _ : state) {
        // A fresh host each time, so that every run starts from none.
        PluginFixture host(benchDate());
        if (!host.isLoaded())
            qFatal("%s", qPrintable(host.loadError()));
        host.load();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("proto%1").arg(i);
            KelvoProtocol *protocol = StandIn::registerProtocol(id);
            StandIn::emitSignal(QLatin1String(StandIn::CoreId), QStringLiteral("protocol_loaded"),
                                QList<KelvoArg>() << KelvoArg(id) << KelvoArg(static_cast<KelvoPlugin *>(protocol)));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        runs.push_back(seconds);
        if (StandIn::connectionCount(host.plugin()) < count)
            qFatal("the plugin did not connect to each of the %d protocols", count);
    }
    state.counters["us/protocol"] = total / double(state.iterations()) / count * 1e6;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    figures()[count] = runs[runs.size() / 2];
}

} // namespace

void registerProtocolBenchmarks(const QList<int> &counts)
{
    for (int count : counts) {
        const std::string name = "ProtocolsLoaded/protocols:" + std::to_string(count);
        benchmark::RegisterBenchmark(name.c_str(), protocolsLoaded, count)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

bool reportProtocolFigures(bool judgeTargets)
{
    const QMap<int, double> &all = figures();
    if (all.size() < 2)
        return true;
    const int few = all.firstKey();
    const int many = all.lastKey();
    const double growth = all.last() / all.first();
    const double linear = double(many) / few;
    std::printf("protocols loaded, %d against %d: %.2fx the time, median of runs (%.0fx when each costs the same)",
                many, few, growth, linear);
    // Twice linear leaves room for the caches a longer run outgrows and for
    // a busy machine; a square would be four times linear.
    const bool met = growth <= linear * 2;
    if (judgeTargets)
        std::printf(" (target at most %.0fx: %s)", linear * 2, met ? "met" : "MISSED");
    std::printf("\n");
    return met || !judgeTargets;
}

} // namespace Bench
