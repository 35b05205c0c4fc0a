// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simprocess.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtTest/QtTest>

#include <signal.h>

// --live: the system clock, the plugin's own timer, and a clean stop on a
// signal.
class tst_SimLive : public QObject
{
    Q_OBJECT

private slots:
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void secondSignalEndsAStuckQuit_data();
    void secondSignalEndsAStuckQuit();
    void ticksOnItsOwnTimer();
    void headingSaysWhatRuns();
    void liveExampleRemindsAtOnce();
};

namespace {
// A world whose times and actions live mode must ignore, with one contact
// whose birthday is today.
QString writeWorld(const QTemporaryDir &dir)
{
    // Today where the run is (see startLive); born in a leap year, so that
    // a 29 February is a date too.
    const QDate today = QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Warsaw")).date();
    const QJsonObject world{
        {"start", "2020-01-01T00:00:00"},
        {"end", "2020-01-02T00:00:00"},
        {"settings", QJsonObject{{"chkb_bday", true}}},
        {"protocols", QJsonArray{"gg"}},
        {"accounts",
         QJsonArray{QJsonObject{
             {"id", "gg/1"},
             {"protocol", "gg"},
             {"contacts",
              QJsonArray{QJsonObject{{"id", "1"},
                                     {"display", "Ola"},
                                     {"birthday", QDate(1988, today.month(), today.day()).toString(Qt::ISODate)}}}}}}},
        {"actions", QJsonArray{QJsonObject{{"at", "2020-01-01T00:00:05"}, {"do", "unload"}}}},
    };
    QFile file(dir.filePath(QStringLiteral("live.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(world).toJson());
    return file.fileName();
}

// Live runs are in Warsaw: their times carry that zone's offset.
void startLive(QProcess *process, const QTemporaryDir &dir, const QString &plugin = QStringLiteral(BONAVO_PLUGIN_PATH))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Warsaw"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(KELVO_SIM_PATH),
                   {QStringLiteral("--live"), QStringLiteral("--json"), QStringLiteral("--plugin"), plugin,
                    QStringLiteral("--workdir"), dir.path(), writeWorld(dir)});
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads standard output into *out until it holds needle.
bool waitForOutput(QProcess *process, QByteArray *out, const QByteArray &needle, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!out->contains(needle)) {
        if (timer.elapsed() > milliseconds || process->state() == QProcess::NotRunning)
            return false;
        process->waitForReadyRead(100);
        out->append(process->readAllStandardOutput());
    }
    return true;
}

QString firstTime(const QByteArray &out)
{
    SimRun run;
    run.out = out;
    return run.events().first().value(QStringLiteral("t")).toString();
}

QStringList evs(const QByteArray &out)
{
    SimRun run;
    run.out = out;
    QStringList result;
    for (const QJsonObject &event : run.events())
        result.append(event.value(QStringLiteral("ev")).toString());
    return result;
}

// Sends the signal and collects the rest of the run.
void stop(QProcess *process, QByteArray *out, int signalNumber)
{
    ::kill(static_cast<pid_t>(process->processId()), signalNumber);
    QVERIFY(process->waitForFinished(60000));
    out->append(process->readAllStandardOutput());
    QCOMPARE(process->readAllStandardError(), QByteArray());
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
}
} // namespace

void tst_SimLive::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    // The terminal went away: the messenger quits as well.
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_SimLive::stopsCleanlyOnSignal()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess process;
    startLive(&process, dir);
    QByteArray out;
    QVERIFY2(waitForOutput(&process, &out, "\"ev\":\"loaded\"", 60000), out.constData());
    stop(&process, &out, signalNumber);
    if (QTest::currentTestFailed())
        return;

    // Loaded at once, the world's own actions not used; then the host quits
    // and unloads the library.
    QStringList tail = evs(out);
    QCOMPARE(tail.mid(0, 8),
             QStringList({"library-load", "field", "field", "field", "field", "field", "plugin", "action"}));
    tail = tail.mid(tail.lastIndexOf(QStringLiteral("loaded")));
    QCOMPARE(tail, QStringList({"loaded", "action", "library-unload", "end"}));
    QVERIFY2(out.contains("\"ev\":\"action\",\"do\":\"quit\"}\n"), out.constData());
    // Times come from the system clock, with the zone's offset.
    const QString t = evs(out).isEmpty() ? QString() : firstTime(out);
    const QDateTime started = QDateTime::fromString(t, Qt::ISODate);
    QVERIFY2(started.isValid() && t.size() == 25, qPrintable(t));
    QVERIFY2(qAbs(started.secsTo(QDateTime::currentDateTime())) < 3600, qPrintable(t));
    QCOMPARE(started.offsetFromUtc(), QTimeZone("Europe/Warsaw").offsetFromUtc(started));
    // The plugin heard the quit and closed its log; the roster is as given.
    const QByteArray log = fileContents(dir.filePath(QStringLiteral("bvp_log.txt")));
    QVERIFY2(log.endsWith("App Quiting - LOGGING STOPPED.\n"), log.right(200).constData());
    QVERIFY2(out.contains("\"roster\":[{\"account\":\"gg/1\",\"contact\":\"1\",\"display\":\"Ola\"}]"),
             out.constData());
}

void tst_SimLive::secondSignalEndsAStuckQuit_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM twice") << int(SIGTERM) << int(SIGTERM);
    QTest::newRow("SIGINT, then SIGTERM") << int(SIGINT) << int(SIGTERM);
    QTest::newRow("SIGHUP, then SIGINT") << int(SIGHUP) << int(SIGINT);
}

void tst_SimLive::secondSignalEndsAStuckQuit()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QTemporaryDir dir;
    QProcess process;
    startLive(&process, dir, QStringLiteral(STUCK_PLUGIN_PATH));
    QByteArray out;
    QVERIFY2(waitForOutput(&process, &out, "\"ev\":\"loaded\"", 60000), out.constData());
    const pid_t pid = static_cast<pid_t>(process.processId());
    ::kill(pid, first);
    // The plugin's quit handler has begun, and hangs.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("quitting"))), 10000);
    QVERIFY(!process.waitForFinished(300));

    ::kill(pid, second);
    // Well before the stuck handler's minute is up.
    QVERIFY(process.waitForFinished(30000));
    // Ended by the signal itself, as a shell expects of an interrupted program.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), second);
}

void tst_SimLive::ticksOnItsOwnTimer()
{
    QTemporaryDir dir;
    QProcess process;
    startLive(&process, dir);
    QByteArray out;
    // The plugin's own ten-second timer; the contact's birthday is today by
    // the system clock.
    QVERIFY2(waitForOutput(&process, &out, "\"display\":\"Ola * DZI\xc5\x9a MA URODZINY\"", 60000), out.constData());
    QVERIFY2(out.contains("\"ev\":\"notify\""), out.constData());
    stop(&process, &out, SIGTERM);
    if (QTest::currentTestFailed())
        return;

    // Quitting took the mark off before the library went.
    QVERIFY2(out.contains("\"ev\":\"action\",\"do\":\"quit\"}\n"), out.constData());
    const QByteArray afterQuit = out.mid(out.indexOf("\"do\":\"quit\""));
    QVERIFY2(afterQuit.contains(
                 "\"ev\":\"rename\",\"account\":\"gg/1\",\"contact\":\"1\",\"display\":\"Ola\",\"result\":true}"),
             afterQuit.constData());
    QVERIFY2(afterQuit.contains("\"ev\":\"library-unload\"}"), afterQuit.constData());
    QVERIFY2(afterQuit.contains("\"roster\":[{\"account\":\"gg/1\",\"contact\":\"1\",\"display\":\"Ola\"}]"),
             afterQuit.constData());
}

void tst_SimLive::headingSaysWhatRuns()
{
    QTemporaryDir dir;
    const QString world = writeWorld(dir);
    QProcess process;
    process.start(QStringLiteral(KELVO_SIM_PATH),
                  {QStringLiteral("--live"), QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH),
                   QStringLiteral("--workdir"), dir.path(), world});
    QByteArray out;
    QVERIFY2(waitForOutput(&process, &out, "loading the plugin library", 60000), out.constData());
    stop(&process, &out, SIGTERM);
    if (QTest::currentTestFailed())
        return;
    // Not the world's times and actions, which a live run does not use.
    QCOMPARE(QString::fromUtf8(out).split(QLatin1Char('\n')).mid(0, 2),
             (QStringList{"World \"" + world
                              + "\", live: the system clock and the plugin's own ten-second timer, "
                                "1 account(s), 1 contact(s) (the world's start, end and actions are not used)",
                          "Settings from the world: chkb_bday=true (set once the plugin has registered its fields; "
                          "the others keep their defaults)"}));
}

// The bundled live example counts its birthdays from the day it runs, so
// that its first tick already has someone to remind of.
void tst_SimLive::liveExampleRemindsAtOnce()
{
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(KELVO_SIM_PATH),
                  {QStringLiteral("--live"), QStringLiteral("--json"), QStringLiteral("--plugin"),
                   QStringLiteral(BONAVO_PLUGIN_PATH), QStringLiteral("--workdir"), dir.path(),
                   QStringLiteral(EXAMPLES_DIR "/live.json")});
    QByteArray out;
    QVERIFY2(waitForOutput(&process, &out, "\"ev\":\"notify\"", 60000), out.constData());
    stop(&process, &out, SIGTERM);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(out.contains("\"text\":\"Ania Kowalska ma dzi\xc5\x9b urodziny ! \""), out.constData());
}

QTEST_GUILESS_MAIN(tst_SimLive)
#include "tst_simlive.moc"
