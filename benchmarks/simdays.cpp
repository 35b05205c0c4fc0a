// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simdays.h"

#include "benchroster.h"
#include "benchworld.h"

#include <pluginfixture.h>

#include <benchmark/benchmark.h>

#include <string>

namespace Bench {

namespace {
const int ticksPerDay = 24 * 60 * 60 / 10;

void simulatedDays(benchmark::State &state, int contacts)
{
    // Six days on from the bench day the first contacts are 14 days away,
    // and from then on a few reach 14, 7 or 0 days each day.
    QDate day = benchDate().addDays(6);
    PluginFixture host(day);
    if (!host.isLoaded())
        qFatal("%s", qPrintable(host.loadError()));
    for (const char *option : {"chkb_grupa", "chkb_bday", "auto_send_wish"})
        host.set(option, true);
    addContacts(host.addAccount("gg/1"), 0, contacts, benchDate());
    host.load();
    for (auto _ : state) {
        host.setDate(day);
        host.tick(ticksPerDay);
        day = day.addDays(1);
    }
    host.unload();
    state.counters["days/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["host calls"] = host.calls().size();
}
} // namespace

void registerSimulatedDays(const QList<int> &sizes)
{
    for (int contacts : sizes) {
        const std::string name = "SimulatedDay/contacts:" + std::to_string(contacts);
        benchmark::RegisterBenchmark(name.c_str(), simulatedDays, contacts)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace Bench
