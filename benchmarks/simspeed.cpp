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

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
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

// The fastest of the runs of each benchmark, in seconds, by name.
QMap<QString, double> &fastest()
{
    static QMap<QString, double> runs;
    return runs;
}

QJsonObject contactJson(const StandIn::ContactSpec &spec)
{
    QJsonArray extra;
    for (const KelvoField &field : spec.extra) {
        QJsonObject item{{"id", field.getId()}};
        if (field.getKind() == KelvoField::DateInfo) {
            const QDate date = field.getDate();
            item.insert("date", date.isNull() ? QJsonValue() : QJsonValue(date.toString(Qt::ISODate)));
        } else {
            item.insert("text", field.getText());
        }
        extra.append(item);
    }
    QJsonObject contact{{"id", spec.id}, {"display", spec.display}, {"extra", extra}};
    if (!spec.valid)
        contact.insert("valid", false);
    return contact;
}

// The bench roster, with every option on, from six days after the bench
// day, when the first contacts come within reach.
QByteArray generatedWorld(int contacts, qint64 seconds = generatedDays * 86400)
{
    QJsonArray list;
    for (int i = 0; i < contacts; ++i)
        list.append(contactJson(Bench::contactSpec(i, Bench::benchDate())));
    const QDateTime start(Bench::benchDate().addDays(6), QTime(0, 0));
    const QJsonObject world{
        {"start", start.toString(Qt::ISODate)},
        {"end", start.addSecs(seconds).toString(Qt::ISODate)},
        {"settings", QJsonObject{{"chkb_grupa", true}, {"chkb_bday", true}, {"auto_send_wish", true}}},
        {"protocols", QJsonArray{"gg"}},
        {"accounts", QJsonArray{QJsonObject{{"id", "gg/1"}, {"protocol", "gg"}, {"contacts", list}}}},
        {"actions", QJsonArray{QJsonObject{{"at", start.toString(Qt::ISODate)}, {"do", "load"}}}},
    };
    return QJsonDocument(world).toJson(QJsonDocument::Compact);
}

double simulatedDays(const QString &worldPath)
{
    QFile file(worldPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(worldPath));
    const QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    const QDateTime start = QDateTime::fromString(world.value("start").toString(), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(world.value("end").toString(), Qt::ISODate);
    if (!start.isValid() || !end.isValid())
        qFatal("%s: no valid start and end", qPrintable(worldPath));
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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return judgeForecast() ? 0 : 1;
}
