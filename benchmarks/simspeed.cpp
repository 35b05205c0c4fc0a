// bonavo-bench-sim: how fast the simulator host runs the plugin.
//
//   bonavo-bench-sim --sim PATH [--contacts N] [WORLD.json ...] [Google Benchmark options]
//
// Runs "PATH --json --workdir DIR WORLD" for every world given and, with
// --contacts, for a world of N contacts over two days (written to a
// temporary file), and reports simulated days per second. The simulator's
// output is thrown away; writing it is part of what it costs.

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

#include <cstdio>

namespace {

const int generatedDays = 2;

// Writes each extra field with its id and either a "date" or a "text" key, chosen by the field's
// kind, in the order the spec holds them.
QJsonObject contactJson(const StandIn::ContactSpec &spec)
{
    QJsonArray extra;
    for (const KelvoField &field : spec.extra) {
        QJsonObject item{{"id", field.getId()}};
        if (field.getKind() == KelvoField::DateInfo) {
            const QDate date = field.getDate();
            // A date field without a date is written as an explicit null, which keeps a
            // NullBirthday contact distinct from one with no such field. Index 0 gets
            // "1950-06-21".
            item.insert("date", date.isNull() ? QJsonValue() : QJsonValue(date.toString(Qt::ISODate)));
        } else {
            item.insert("text", field.getText());
        }
        extra.append(item);
    }
    QJsonObject contact{{"id", spec.id}, {"display", spec.display}, {"extra", extra}};
    // The key is written only for unusable entries, such as index 49.
    if (!spec.valid)
        contact.insert("valid", false);
    return contact;
}

// The bench roster, with every option on, from six days after the bench
// day, when the first contacts come within reach.
QByteArray generatedWorld(int contacts)
{
    QJsonArray list;
    // Birthdays are laid out from the bench day, not from the later start of the world. Contact
    // 0's falls on 21 June, 14 days after the start on 7 June.
    for (int i = 0; i < contacts; ++i)
        list.append(contactJson(Bench::contactSpec(i, Bench::benchDate())));
    const QDateTime start(Bench::benchDate().addDays(6), QTime(0, 0));
    const QJsonObject world{
        {"start", start.toString(Qt::ISODate)},
        {"end", start.addDays(generatedDays).toString(Qt::ISODate)},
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

void runSimulator(benchmark::State &state, const QString &simulator, const QString &worldPath)
{
    // Read ahead of the loop, so parsing the world is not timed.
    const double days = simulatedDays(worldPath);
    for (auto _ : state) {
        // A new directory for each run, so that no run finds files an earlier one left behind.
        // Making and removing it falls inside the timed loop.
        QTemporaryDir workdir;
        QProcess sim;
        sim.setStandardOutputFile(QProcess::nullDevice());
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(simulator, {"--json", "--workdir", workdir.path(), worldPath});
        // The wait has no time limit. It also returns false when the program could not be started,
        // so this one condition covers a failed start, a crash and a non-zero exit code.
        if (!sim.waitForFinished(-1) || sim.exitStatus() != QProcess::NormalExit || sim.exitCode() != 0) {
            state.SkipWithError(qPrintable(simulator + " failed on " + worldPath));
            return;
        }
    }
    // The rate divides by elapsed time: two days simulated once in 4 seconds gives 0.5 days/s.
    state.counters["days/s"] = benchmark::Counter(days * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both options are taken together with their values before takePositional runs; otherwise PATH
    // and N would be left over and treated as world files.
    const QString simulator = Bench::takeOption(argc, argv, "--sim");
    // A missing or non-numeric value converts to 0, and then no world is generated.
    const int contacts = Bench::takeOption(argc, argv, "--contacts").toInt();
    QStringList worlds = Bench::takePositional(argc, argv);
    if (simulator.isEmpty()) {
        std::fprintf(stderr, "usage: bonavo-bench-sim --sim PATH [--contacts N] [WORLD.json ...]\n");
        return 2;
    }

    // Has to live until the benchmarks have run, since they read the generated world from it; its
    // destructor deletes the directory.
    QTemporaryDir generated;
    if (contacts > 0) {
        QFile file(generated.filePath(QString("bench-%1.json").arg(contacts)));
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorld(contacts)) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
        // The file object closes at the end of this block, so the whole world is on disk before a
        // simulator opens it.
        worlds << file.fileName();
    }
    for (const QString &world : worlds) {
        const std::string name = "SimulatorRun/" + QFileInfo(world).completeBaseName().toStdString();
        // The work happens in a child process, whose CPU time this process's clock does not
        // include, so the wall clock is used.
        benchmark::RegisterBenchmark(name.c_str(), runSimulator, simulator, world)
            ->UseRealTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
