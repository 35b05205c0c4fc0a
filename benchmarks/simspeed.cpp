// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// bonavo-bench-sim: how fast the simulator host runs the plugin.
//
//   bonavo-bench-sim --sim PATH [--contacts N] [WORLD.json ...] [Google Benchmark options]
//
// Runs "PATH --json --workdir DIR WORLD" for every world given and, with
// --contacts, for a world of N contacts over two days (written to a
// temporary file), and reports simulated days per second. The simulator's
// output is thrown away; writing it is part of what it costs.
//
// Then the forecast, "PATH --upcoming DAYS --json", over worlds of an hour
// of the same roster, for several sizes and numbers of days, against the
// plain run of that hour; it exits 1 when the forecast misses its targets:
// 30 days over 2,000 contacts at most 4 times 1 day and at most 40 times
// the plain hour, and 30 days over 10,000 contacts within 20 seconds.

#include "benchoptions.h"
#include "benchroster.h"
#include "benchworld.h"
#include "benchworldfile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>

#include <cstdio>

namespace {

const int generatedDays = 2;
const int forecastContacts[] = {100, 500, 2000, 10000};
const int forecastDays[] = {1, 7, 30, 366};
const int judgedContacts = 2000;
const int largeContacts = 10000;
const double largeLimitSeconds = 20;
// The desk's forecast after a long session against one after a short one.
const double followedPastLimit = 1.5;

// The fastest of the runs of each benchmark, in seconds, by name.
QMap<QString, double> &fastest()
{
    static QMap<QString, double> runs;
    return runs;
}

QByteArray generatedWorld(int contacts, qint64 seconds = generatedDays * 86400)
{
    return Bench::worldFile(contacts, seconds);
}

double simulatedDays(const QString &worldPath)
{
    QFile file(worldPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(worldPath));
    // Text that does not parse gives an empty object, whose missing start and end are caught by
    // the validity check below.
    const QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    const QDateTime start = QDateTime::fromString(world.value("start").toString(), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(world.value("end").toString(), Qt::ISODate);
    if (!start.isValid() || !end.isValid())
        qFatal("%s: no valid start and end", qPrintable(worldPath));
    // Part days count: a world of 36 hours is 129600 / 86400 = 1.5 days.
    return start.secsTo(end) / 86400.0;
}

// One run of the simulator to its end; false when it failed.
bool runOnce(const QString &simulator, const QStringList &args)
{
    QTemporaryDir workdir;
    QProcess sim;
    sim.setStandardOutputFile(QProcess::nullDevice());
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simulator, QStringList{"--json", "--workdir", workdir.path()} + args);
    return sim.waitForFinished(-1) && sim.exitStatus() == QProcess::NormalExit && sim.exitCode() == 0;
}

void runSimulator(benchmark::State &state, const QString &simulator, const QString &worldPath)
{
    const double days = simulatedDays(worldPath);
    for (auto _ : state) {
        if (!runOnce(simulator, {worldPath})) {
            state.SkipWithError(qPrintable(simulator + " failed on " + worldPath));
            return;
        }
    }
    state.counters["days/s"] = benchmark::Counter(days * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The simulator with these arguments, its fastest run kept under `name`:
// the machine's other work only ever adds to a run.
void runTimed(benchmark::State &state, const QString &name, const QString &simulator, const QStringList &args)
{
    double best = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!runOnce(simulator, args)) {
            state.SkipWithError(qPrintable(simulator + " failed: " + args.join(' ')));
            return;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : qMin(best, seconds);
    }
    fastest().insert(name, best);
    state.counters["fastest s"] = best;
}

// kelvo-sim --follow, as the desk's pane runs it: the child gets the
// session's world as it stood ten minutes before `now`'s end, and once it
// has answered, `now`; the time of that second answer is what each of the
// pane's forecasts costs. Negative when the child failed.
double followedOnce(const QString &simulator, const QString &before, const QString &now)
{
    QTemporaryDir workdir;
    QDir().mkpath(workdir.filePath("bvp_log.txt"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simulator, {"--upcoming", "30", "--json", "--follow", "--workdir", workdir.path(), before});
    QByteArray tail;
    const auto answered = [&](int run) {
        const QByteArray end = "\"ev\":\"upcoming-end\",\"run\":" + QByteArray::number(run) + '}';
        while (!tail.contains(end)) {
            if (!sim.waitForReadyRead(-1))
                return false;
            tail = tail.right(end.size()) + sim.readAllStandardOutput();
        }
        return true;
    };
    double seconds = -1;
    if (answered(1)) {
        QElapsedTimer timer;
        timer.start();
        sim.write(QFile::encodeName(now) + '\n');
        if (answered(2))
            seconds = timer.nsecsElapsed() / 1e9;
    }
    sim.closeWriteChannel();
    if (!sim.waitForFinished(-1) || sim.exitCode() != 0)
        return -1;
    return seconds;
}

void runFollowed(benchmark::State &state, const QString &name, const QString &simulator, const QString &before,
                 const QString &now)
{
    double best = -1;
    for (auto _ : state) {
        const double seconds = followedOnce(simulator, before, now);
        if (seconds < 0) {
            state.SkipWithError(qPrintable(simulator + " --follow failed on " + now));
            return;
        }
        best = best < 0 ? seconds : qMin(best, seconds);
    }
    fastest().insert(name, best);
    state.counters["fastest s"] = best;
}

QString followedName(Bench::WorldRoster roster, const char *past)
{
    return QString("FollowedForecast/roster:%1/contacts:%2/days:30/after:%3")
        .arg(Bench::rosterName(roster))
        .arg(largeContacts)
        .arg(past);
}

QString replayedName(Bench::WorldRoster roster, const char *past)
{
    return QString("ReplayedForecast/roster:%1/contacts:%2/days:30/after:%3")
        .arg(Bench::rosterName(roster))
        .arg(largeContacts)
        .arg(past);
}

QString forecastName(int contacts, int days)
{
    return QString("Forecast/contacts:%1/days:%2").arg(contacts).arg(days);
}

QString plainHourName(int contacts)
{
    return QString("PlainHour/contacts:%1").arg(contacts);
}

// The table of the forecast's times and the verdicts; false when a target
// was missed. Targets whose runs were filtered out are not judged.
bool judgeForecast()
{
    const QMap<QString, double> &runs = fastest();
    if (runs.isEmpty())
        return true;
    std::printf("\nForecast (--upcoming DAYS --json) over a world of an hour, fastest run, seconds:\n");
    std::printf("%9s %10s", "contacts", "plain 1 h");
    for (int days : forecastDays)
        std::printf(" %9s", qPrintable(QString("%1 d").arg(days)));
    std::printf("\n");
    for (int contacts : forecastContacts) {
        std::printf("%9d %10.3f", contacts, runs.value(plainHourName(contacts), -1));
        for (int days : forecastDays)
            std::printf(" %9.3f", runs.value(forecastName(contacts, days), -1));
        std::printf("\n");
    }

    bool met = true;
    const auto verdict = [&met](const char *what, double value, double target, bool judged) {
        if (!judged)
            return;
        const bool ok = value <= target;
        met = met && ok;
        std::printf("%s: %.2f (target at most %g: %s)\n", what, value, target, ok ? "met" : "MISSED");
    };
    const QString month = forecastName(judgedContacts, 30);
    const QString day = forecastName(judgedContacts, 1);
    const QString hour = plainHourName(judgedContacts);
    verdict("30 days/1 day over 2,000 contacts", runs.value(month) / runs.value(day), 4,
            runs.contains(month) && runs.contains(day));
    verdict("30 days/plain hour over 2,000 contacts", runs.value(month) / runs.value(hour), 40,
            runs.contains(month) && runs.contains(hour));
    const QString large = forecastName(largeContacts, 30);
    verdict("30 days over 10,000 contacts, seconds", runs.value(large), largeLimitSeconds, runs.contains(large));

    std::printf("\nThe desk's forecast (--follow), 30 days over 10,000 contacts, seconds:\n");
    for (Bench::WorldRoster roster : {Bench::BenchRoster, Bench::EvenBirthdays}) {
        const QString shortPast = followedName(roster, "4h");
        const QString longPast = followedName(roster, "90d");
        std::printf("%s roster: after 4 hours %.3f, after 90 days %.3f; --upcoming alone, which replays the past: "
                    "%.3f and %.3f\n",
                    Bench::rosterName(roster), runs.value(shortPast, -1), runs.value(longPast, -1),
                    runs.value(replayedName(roster, "4h"), -1), runs.value(replayedName(roster, "90d"), -1));
        const std::string what = std::string("after 90 days/after 4 hours, ") + Bench::rosterName(roster) + " roster";
        verdict(what.c_str(), runs.value(longPast) / runs.value(shortPast), followedPastLimit,
                runs.contains(shortPast) && runs.contains(longPast));
    }
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString simulator = Bench::takeOption(argc, argv, "--sim");
    const int contacts = Bench::takeOption(argc, argv, "--contacts").toInt();
    QStringList worlds = Bench::takePositional(argc, argv);
    if (simulator.isEmpty()) {
        std::fprintf(stderr, "usage: bonavo-bench-sim --sim PATH [--contacts N] [WORLD.json ...]\n");
        return 2;
    }

    QTemporaryDir generated;
    if (contacts > 0) {
        QFile file(generated.filePath(QString("bench-%1.json").arg(contacts)));
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorld(contacts)) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
        worlds << file.fileName();
    }
    for (const QString &world : worlds) {
        const std::string name = "SimulatorRun/" + QFileInfo(world).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), runSimulator, simulator, world)
            ->UseRealTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }

    // The forecast's worlds: an hour of the bench roster, from the day its
    // first contacts come within reach.
    for (int count : forecastContacts) {
        QFile file(generated.filePath(QString("hour-%1.json").arg(count)));
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorld(count, 3600)) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
        const QString name = plainHourName(count);
        benchmark::RegisterBenchmark(qPrintable(name), runTimed, name, simulator, QStringList{file.fileName()})
            ->UseRealTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(3);
        for (int days : forecastDays) {
            const QString forecast = forecastName(count, days);
            benchmark::RegisterBenchmark(qPrintable(forecast), runTimed, forecast, simulator,
                                         QStringList{"--upcoming", QString::number(days), file.fileName()})
                ->UseRealTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(count >= largeContacts && days > 30 ? 1 : 3);
        }
    }

    // The desk's forecasts over 10,000 contacts after sessions of 4 hours
    // and 90 days, on both rosters.
    const QList<QPair<const char *, qint64> > pasts = {{"4h", 4 * 3600}, {"90d", 90 * 86400}};
    for (Bench::WorldRoster roster : {Bench::BenchRoster, Bench::EvenBirthdays}) {
        for (const auto &past : pasts) {
            QStringList paths;
            for (qint64 seconds : {past.second - 600, past.second}) {
                QFile file(generated.filePath(
                    QString("session-%1-%2-%3.json").arg(Bench::rosterName(roster)).arg(past.first).arg(seconds)));
                if (!file.open(QIODevice::WriteOnly)
                    || file.write(Bench::worldFile(largeContacts, seconds, roster)) < 0) {
                    qFatal("cannot write %s", qPrintable(file.fileName()));
                }
                paths << file.fileName();
            }
            const QString name = followedName(roster, past.first);
            benchmark::RegisterBenchmark(qPrintable(name), runFollowed, name, simulator, paths.at(0), paths.at(1))
                ->UseRealTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(past.second > 86400 ? 1 : 3);
            // The same world's forecast by --upcoming alone, which replays
            // the past: shown, not judged.
            const QString replayed = replayedName(roster, past.first);
            benchmark::RegisterBenchmark(qPrintable(replayed), runTimed, replayed, simulator,
                                         QStringList{"--upcoming", "30", paths.at(1)})
                ->UseRealTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(1);
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return judgeForecast() ? 0 : 1;
}
