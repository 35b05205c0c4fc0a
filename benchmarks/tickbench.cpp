// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "tickbench.h"

#include "benchworld.h"
#include "ticklog.h"

#include <benchmark/benchmark.h>

#include <QtCore/QMap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

namespace {

struct TickFigures
{
    double tick = 0;  // seconds per tick
    double floor = 0; // seconds per floor walk
    // The median of tick/floor taken pair by pair: a pair is timed within a
    // fraction of a millisecond, so other work on the machine slows both of
    // it alike or spoils one pair, which the median passes over.
    double pairRatio = 0;
};

struct TickCase
{
    int contacts;
    int log;
    int registered;
    // QMap treats two keys as equal when neither sorts before the other, so every member has to
    // take part. The order is also that of the printed table: smaller registers first, then
    // smaller rosters, then the closed log before the open one.
    bool operator<(const TickCase &other) const
    {
        if (registered != other.registered)
            return registered < other.registered;
        if (contacts != other.contacts)
            return contacts < other.contacts;
        return log < other.log;
    }
};

// Keyed by roster size, log state and register; the last run of a benchmark is the one
// Google Benchmark reports, and it overwrites the earlier ones.
QMap<TickCase, TickFigures> &figures()
{
    static QMap<TickCase, TickFigures> map;
    return map;
}

template <typename Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void tickAgainstFloor(benchmark::State &state, int contacts, LogState log, int registered)
{
    BenchWorld world(contacts, log, registered);
    double tickTotal = 0;
    double floorTotal = 0;
    std::vector<double> ratios;
    bool floorFirst = false;
    for (auto _ : state) {
        double tick = 0;
        double floor = 0;
        // Each warms the caches for the other; taking turns shares that out.
        if (floorFirst)
            floor = secondsOf([&] { benchmark::DoNotOptimize(world.floor().run()); });
        tick = secondsOf([&] { world.tick(); });
        if (!floorFirst)
            floor = secondsOf([&] { benchmark::DoNotOptimize(world.floor().run()); });
        floorFirst = !floorFirst;
        state.SetIterationTime(tick);
        tickTotal += tick;
        floorTotal += floor;
        if (floor > 0)
            ratios.push_back(tick / floor);
    }
    const double n = double(state.iterations());
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["tick/floor"] = tickTotal / floorTotal;
    state.counters["ns/contact"] = tickTotal / n / contacts * 1e9;
    TickFigures &f = figures()[TickCase{contacts, int(log), registered}];
    f.tick = tickTotal / n;
    f.floor = floorTotal / n;
    f.pairRatio = 0;
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        f.pairRatio = ratios[ratios.size() / 2];
    }
}

const char *logName(int log)
{
    return log == LogOpen ? "open" : "closed";
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

void registerTickBenchmarks(const QList<int> &sizes, const QList<int> &fullRegisterSizes)
{
    // Registers one case for each log state. The register appears in the name only when there is
    // one, as in "Tick/contacts:1000/log:open" without it.
    const auto add = [](int contacts, int registered) {
        for (LogState log : {LogClosed, LogOpen}) {
            std::string name = "Tick/contacts:" + std::to_string(contacts);
            if (registered > 0)
                name += "/register:" + std::to_string(registered);
            name += std::string("/log:") + logName(log);
            benchmark::RegisterBenchmark(name.c_str(), tickAgainstFloor, contacts, log, registered)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    };
    for (int contacts : sizes)
        add(contacts, 0);
    for (int contacts : fullRegisterSizes)
        add(contacts, FullRegister);
}

void checkLearntLog(const QList<int> &sizes)
{
    for (int contacts : sizes) {
        const QByteArray captured = capturedTickLog(contacts, benchDate());
        // An empty capture is refused as well, because two empty logs would agree without showing
        // anything. A mismatch ends the program.
        if (captured.isEmpty() || captured != steadyTickLog(contacts, benchDate()))
            qFatal("over %d contacts the floor would not write what a tick logs", contacts);
    }
}

bool reportTickFigures(bool judgeTargets, double closedRatioBound)
{
    const QMap<TickCase, TickFigures> &all = figures();
    if (all.isEmpty())
        return true;
    std::printf("\nSteady-state tick against its floor (mean per tick)\n");
    std::printf("%9s %9s %7s %11s %11s %11s %11s\n", "contacts", "register", "log", "tick ms", "floor ms", "tick/floor",
                "ns/contact");
    double worstRatio = 0;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const int contacts = it.key().contacts;
        const double ratio = it->tick / it->floor;
        worstRatio = qMax(worstRatio, ratio);
        std::printf("%9d %9d %7s %11.3f %11.3f %11.2f %11.1f\n", contacts, it.key().registered, logName(it.key().log),
                    it->tick * 1e3, it->floor * 1e3, ratio, it->tick / contacts * 1e9);
    }

    bool met = true;
    std::printf("\n");
    for (int log : {LogClosed, LogOpen}) {
        const auto small = all.constFind(TickCase{1000, log, 0});
        const auto large = all.constFind(TickCase{100000, log, 0});
        if (small == all.constEnd() || large == all.constEnd())
            continue;
        // A roster of 100,000 no longer fits the caches, and the bare walk
        // over it (the floor) slows per contact by as much as twice on a
        // shared machine. What the plugin adds must not grow beyond that: the
        // target is the tick's growth per contact against the floor's own.
        const double growth = (large->tick / 100000) / (small->tick / 1000);
        const double floorGrowth = (large->floor / 100000) / (small->floor / 1000);
        const double beyondFloor = growth / floorGrowth;
        std::printf("per contact at 100000 against 1000, log %s: %.2fx, floor %.2fx, beyond the floor's %.2fx",
                    logName(log), growth, floorGrowth, beyondFloor);
        if (judgeTargets) {
            std::printf(" (target at most 1.5x: %s)", verdict(beyondFloor <= 1.5));
            met = met && beyondFloor <= 1.5;
        }
        std::printf("\n");
    }
    const auto frame = all.constFind(TickCase{10000, int(LogOpen), 0});
    if (frame != all.constEnd()) {
        std::printf("tick over 10000 contacts, log open: %.3f ms", frame->tick * 1e3);
        if (judgeTargets) {
            std::printf(" (target under 16 ms: %s)", verdict(frame->tick < 0.016));
            met = met && frame->tick < 0.016;
        }
        std::printf("\n");
    }
    std::printf("worst tick/floor: %.2f", worstRatio);
    if (judgeTargets) {
        std::printf(" (target at most 2: %s)", verdict(worstRatio <= 2));
        met = met && worstRatio <= 2;
    }
    std::printf("\n");
    if (closedRatioBound > 0) {
        // With the log closed the tick and its floor walk the same host
        // calls and nothing else: what the tick costs beyond that is the
        // plugin's own work and whatever the stand-in adds to each call.
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            if (it.key().log != LogClosed)
                continue;
            const bool within = it->pairRatio <= closedRatioBound;
            std::printf("tick/floor pair by pair (median), %d contacts, register %d, log closed: %.2f "
                        "(at most %.1f: %s)\n",
                        it.key().contacts, it.key().registered, it->pairRatio, closedRatioBound, verdict(within));
            met = met && within;
        }
    }
    return met;
}

} // namespace Bench
