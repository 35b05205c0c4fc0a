// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// bonavo-bench-desk: whether kelvo-desk keeps its chosen speed over a large
// roster.
//
//   bonavo-bench-desk --plugin PATH [--contacts N] [--seconds S]
//
// Plays a world of N contacts (10,000) at "a day per ten seconds" for S real
// seconds (40) in the whole window, drawn offscreen, its Upcoming pane at
// work with the kelvo-sim built beside it, on the
// bench roster and on one of evenly spread birthdays, and reports the
// clock's speed against the chosen one and how long after each new date
// its forecast came. Exits 1 when a target is missed: the speed at least
// 0.9 of the chosen one, and every new date's forecast within the ten
// seconds the date lasts.

#include "benchoptions.h"
#include "benchworldfile.h"

#include <mainwindow.h>
#include <player.h>
#include <session.h>
#include <upcoming.h>
#include <worldreader.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>

namespace {

const double speedTarget = 0.9;
const double forecastLimitSeconds = 10;

struct Figures
{
    double speed = 0;        // the clock's, against the chosen one
    QList<double> forecasts; // seconds from each new date to its forecast
    int dates = 0;           // new dates reached
    int waiting = 0;         // of them, still within their ten seconds at the end
    double cpuSeconds = 0;   // the window's own, over the run
    double realSeconds = 0;
};

double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

bool play(const QString &plugin, int contacts, int seconds, Bench::WorldRoster roster, Figures *figures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("world.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bench::worldFile(contacts, 366 * 86400, roster)) < 0)
        return false;
    file.close();
    KelvoSim::World world;
    QString error;
    if (!KelvoSim::readWorld(path, &world, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    bool ok = false;
    {
        KelvoDesk::Session session(world);
        if (!session.start(plugin, false)) {
            std::fprintf(stderr, "%s\n", qPrintable(session.errorString()));
        } else {
            // The whole window, drawn offscreen: its views follow the
            // roster, the feed and the log at every step.
            KelvoDesk::MainWindow window(&session, QStringLiteral("bench.json"));
            window.show();
            KelvoDesk::Player &player = *window.player();
            KelvoDesk::Upcoming &upcoming = *window.upcoming();
            // The first forecast comes before the clock starts, as a window's
            // does within its first seconds.
            QEventLoop first;
            QObject::connect(&upcoming, &KelvoDesk::Upcoming::forecastReady, &first, &QEventLoop::quit);
            QTimer::singleShot(60000, &first, &QEventLoop::quit);
            first.exec();

            QElapsedTimer clock;
            QMap<QDate, qint64> dateAt; // when each new date came, in real milliseconds
            QDate today = session.now().date();
            QObject::connect(&session, &KelvoDesk::Session::changed, [&]() {
                const QDate date = session.now().date();
                if (date != today) {
                    today = date;
                    dateAt.insert(date, clock.elapsed());
                }
            });
            QObject::connect(&upcoming, &KelvoDesk::Upcoming::forecastReady, [&]() {
                for (auto it = dateAt.begin(); it != dateAt.end(); ++it) {
                    if (it.value() >= 0 && upcoming.status().startsWith("From " + it.key().toString(Qt::ISODate))) {
                        figures->forecasts.append((clock.elapsed() - it.value()) / 1000.0);
                        it.value() = -1;
                    }
                }
            });
            player.setSpeed(KelvoDesk::Player::DayPerTenSeconds);
            const QDateTime from = session.now();
            const double cpu = processCpuSeconds();
            clock.start();
            player.setPlaying(true);
            QEventLoop loop;
            QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            player.setPlaying(false);
            figures->realSeconds = clock.elapsed() / 1000.0;
            figures->cpuSeconds = processCpuSeconds() - cpu;
            figures->speed = from.secsTo(session.now())
                             / (figures->realSeconds * KelvoDesk::Player::factor(KelvoDesk::Player::DayPerTenSeconds));
            // A date whose forecast never came counts as one that missed,
            // but for the last, still within its ten seconds.
            figures->dates = dateAt.size();
            for (auto it = dateAt.begin(); it != dateAt.end(); ++it) {
                if (it.value() < 0)
                    continue;
                if (clock.elapsed() - it.value() > forecastLimitSeconds * 1000)
                    figures->forecasts.append(-1);
                else
                    ++figures->waiting;
            }
            ok = true;
        }
    }
    QDir::setCurrent(previous);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before Qt sees the command line: it takes "--plugin" for its own.
    const QString plugin = QFileInfo(Bench::takeOption(argc, argv, "--plugin")).absoluteFilePath();
    const QString contactsText = Bench::takeOption(argc, argv, "--contacts");
    const QString secondsText = Bench::takeOption(argc, argv, "--seconds");
    QApplication app(argc, argv);
    const int contacts = contactsText.isEmpty() ? 10000 : contactsText.toInt();
    const int seconds = secondsText.isEmpty() ? 40 : secondsText.toInt();
    if (plugin.isEmpty() || contacts <= 0 || seconds <= 0) {
        std::fprintf(stderr, "usage: bonavo-bench-desk --plugin PATH [--contacts N] [--seconds S]\n");
        return 2;
    }

    bool met = true;
    std::printf("kelvo-desk at \"a day per ten seconds\" over %d contacts, %d s of play each:\n", contacts, seconds);
    for (Bench::WorldRoster roster : {Bench::BenchRoster, Bench::EvenBirthdays}) {
        Figures figures;
        if (!play(plugin, contacts, seconds, roster, &figures)) {
            std::printf("%s roster: the run failed\n", Bench::rosterName(roster));
            met = false;
            continue;
        }
        QList<double> sorted = figures.forecasts;
        std::sort(sorted.begin(), sorted.end());
        const bool missing = !sorted.isEmpty() && sorted.first() < 0;
        const double slowest = sorted.isEmpty() ? 0 : sorted.last();
        const double median = sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
        const bool speedMet = figures.speed >= speedTarget;
        const bool forecastMet = !missing && !sorted.isEmpty() && slowest <= forecastLimitSeconds;
        met = met && speedMet && forecastMet;
        std::printf("%s roster: the clock at %.2f of the chosen speed (target at least %g: %s); the window's own "
                    "CPU %.1f s in %.1f s\n",
                    Bench::rosterName(roster), figures.speed, speedTarget, speedMet ? "met" : "MISSED",
                    figures.cpuSeconds, figures.realSeconds);
        std::printf("%s roster: %d new dates (%d still within their ten seconds at the end), %d forecasts for them, "
                    "median %.2f s and slowest %.2f s after their date%s (target within %g s, every date: %s)\n",
                    Bench::rosterName(roster), figures.dates, figures.waiting,
                    int(std::count_if(sorted.begin(), sorted.end(), [](double s) { return s >= 0; })), median, slowest,
                    missing ? ", some dates never got theirs" : "", forecastLimitSeconds,
                    forecastMet ? "met" : "MISSED");
    }
    return met ? 0 : 1;
}
