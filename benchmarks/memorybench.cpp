// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// bonavo-bench-memory: what the plugin's ticks hold in memory.
//
//   bonavo-bench-memory [--smoke] [Google Benchmark options]
//
// Resident size over many steady-state ticks, and the most heap a single
// tick holds at once against what one copy of the roster list takes. Every
// figure is judged against its target, in the smoke run as well: unlike
// timing, these do not depend on how busy the machine is.

#include "benchoptions.h"
#include "benchworld.h"
#include "heapcount.h"

#include <kelvoaccountmanager.h>
#include <kelvoroster.h>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool allMet = true;

void judge(benchmark::State &state, bool met)
{
    if (!met) {
        allMet = false;
        state.SkipWithError("target missed");
    }
}

// Read without touching the heap, so that the reading itself changes nothing.
long long residentKiB()
{
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    const ssize_t length = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0)
        close(fd);
    long long size = 0;
    long long resident = 0;
    if (length <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        qFatal("cannot read /proc/self/statm");
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// After a warm-up long enough for the log to have started its file again,
// so that what the first ticks grow (the log file's buffer, the
// allocator's arenas) is in place.
void residentOverTicks(benchmark::State &state, int contacts, int ticks)
{
    Bench::BenchWorld world(contacts, Bench::LogOpen);
    const int warmUp = 5000;
    long long before = 0;
    long long after = 0;
    for (auto _ : state) {
        // The first reading brings the reading's own code into memory.
        residentKiB();
        for (int i = 0; i < warmUp; ++i)
            world.tick();
        before = residentKiB();
        for (int i = 0; i < ticks; ++i)
            world.tick();
        after = residentKiB();
    }
    state.counters["rss_before_KiB"] = double(before);
    state.counters["rss_after_KiB"] = double(after);
    state.counters["growth_KiB"] = double(after - before);
    std::printf("resident size over %d ticks of %d contacts: %lld KiB before, %lld KiB after\n", ticks, contacts,
                before, after);
    judge(state, after <= before);
}

void heapInTick(benchmark::State &state, int contacts)
{
    Bench::BenchWorld world(contacts, Bench::LogOpen);
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->getLoggedInAccounts().value(0);
    world.tick();
    long long peak = 0;
    long long listCopy = 0;
    for (auto _ : state) {
        Bench::Heap::start();
        world.tick();
        Bench::Heap::stop();
        peak = Bench::Heap::peak();

        Bench::Heap::start();
        {
            QList<KelvoBuddy> copy = KelvoRoster::getInstance()->getBuddiesForAccount(account);
            copy.detach();
            listCopy = Bench::Heap::live();
        }
        Bench::Heap::stop();
    }
    if (listCopy <= 0)
        qFatal("the heap is not being counted: the allocator was not replaced");
    state.counters["tick_peak_KiB"] = double(peak) / 1024;
    state.counters["list_copy_KiB"] = double(listCopy) / 1024;
    std::printf("heap a tick over %d contacts holds at most: %.1f KiB; one copy of the roster list: %.1f KiB\n",
                contacts, double(peak) / 1024, double(listCopy) / 1024);
    judge(state, peak <= listCopy);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = Bench::takeFlag(argc, argv, "--smoke");

    const int rosterContacts = smoke ? 100 : 1000;
    const int ticks = smoke ? 2000 : 100000;
    const int heapContacts = smoke ? 1000 : 100000;
    const std::string resident = "Memory/ResidentOverTicks/contacts:" + std::to_string(rosterContacts)
                                 + "/ticks:" + std::to_string(ticks);
    benchmark::RegisterBenchmark(resident.c_str(), residentOverTicks, rosterContacts, ticks)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    const std::string heap = "Memory/HeapInTick/contacts:" + std::to_string(heapContacts);
    benchmark::RegisterBenchmark(heap.c_str(), heapInTick, heapContacts)->Iterations(1)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
