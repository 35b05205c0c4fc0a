#include "protocolbench.h"

#include "benchworld.h"

#include <hostcontrol.h>
#include <pluginfixture.h>

#include <kelvoprotocol.h>

#include <benchmark/benchmark.h>

#include <QtCore/QMap>

#include <chrono>
#include <cstdio>
#include <string>

namespace Bench {

namespace {

// Seconds per run of all the announcements, by their count.
QMap<int, double> &figures()
{
    static QMap<int, double> map;
    return map;
}

void protocolsLoaded(benchmark::State &state, int count)
{
    double total = 0;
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
        if (StandIn::connectionCount(host.plugin()) < count)
            qFatal("the plugin did not connect to each of the %d protocols", count);
    }
    state.counters["us/protocol"] = total / double(state.iterations()) / count * 1e6;
    figures()[count] = total / double(state.iterations());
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
    std::printf("protocols loaded, %d against %d: %.2fx the time (%.0fx when each costs the same)", many, few,
                growth, linear);
    // Half as much again as linear leaves room for the caches a longer
    // run outgrows; a square would be as many times more again.
    const bool met = growth <= linear * 1.5;
    if (judgeTargets)
        std::printf(" (target at most %.0fx: %s)", linear * 1.5, met ? "met" : "MISSED");
    std::printf("\n");
    return met || !judgeTargets;
}

} // namespace Bench
