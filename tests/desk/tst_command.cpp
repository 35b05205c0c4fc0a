// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <projectversion.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
const char plainWorld[] = R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                              "actions": [{"at": "2026-06-01T10:00:00", "do": "load"}]})";
const QString usage = "\nUsage: kelvo-desk [--live] [--plugin PATH] [--workdir DIR] WORLD.json (see --help)";

enum Screen { Offscreen, NoScreen };

// kelvo-desk as a person starts it, in dir with world.json written there.
// Qt's complaint about a missing runtime directory is kept off standard
// error with one of its own, and so, in a sanitized build, is the report of
// what Qt's offscreen platform leaves behind (see offscreen.supp).
class Desk
{
public:
    // tempDir, unless empty, is the desk's TMPDIR.
    Desk(const QByteArray &world, const QStringList &args, Screen screen, const QString &tempDir = QString())
    {
        if (!world.isEmpty()) {
            QFile file(m_dir.filePath("world.json"));
            if (file.open(QIODevice::WriteOnly))
                file.write(world);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        if (screen == Offscreen)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        if (!tempDir.isEmpty())
            environment.insert("TMPDIR", tempDir);
        const QString leaks = environment.value("LSAN_OPTIONS");
        environment.insert("LSAN_OPTIONS",
                           (leaks.isEmpty() ? QString() : leaks + ":")
                               + "fast_unwind_on_malloc=0:print_suppressions=0:suppressions=" OFFSCREEN_SUPPRESSIONS);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.start(KELVO_DESK_PATH, args);
    }

    bool finish()
    {
        if (m_process.waitForFinished(60000))
            return true;
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QProcess m_process;
};

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

Q_DECLARE_METATYPE(Screen)

// The command: how it refuses to run, and a run ended by a signal.
class tst_Command : public QObject
{
    Q_OBJECT

private slots:
    void refuses_data();
    void refuses();
    void terminationQuitsThePlugin_data();
    void terminationQuitsThePlugin();
    void secondSignalEndsAStuckQuit();
    void unwritableWorkdirWarnsAndRuns();
    void killedDeskLeavesNothingForGood();
};

void tst_Command::refuses_data()
{
    QTest::addColumn<QByteArray>("world");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // %1: the run's directory

    QTest::newRow("bad world") << QByteArray(R"({"end": "2026-06-01T10:01:00"})") << QStringList{"world.json"}
                               << Offscreen << 2 << "world.json: start: missing (required)";
    QTest::newRow("bad world, no display") << QByteArray("[]") << QStringList{"world.json"} << NoScreen << 2
                                           << "world.json: expected an object at the top, found an array";
    QTest::newRow("no world given") << QByteArray() << QStringList() << Offscreen << 2 << "no world file given" + usage;
    QTest::newRow("two worlds given") << QByteArray(plainWorld) << QStringList{"world.json", "world.json"} << Offscreen
                                      << 2 << "one world file expected, 2 given" + usage;
    QTest::newRow("an option of kelvo-sim's") << QByteArray(plainWorld) << QStringList{"--json", "world.json"}
                                              << Offscreen << 2 << "Unknown option 'json'." + usage;
    QTest::newRow("empty plugin path") << QByteArray(plainWorld) << QStringList{"--plugin", "", "world.json"}
                                       << Offscreen << 2 << "--plugin: the path is empty" + usage;
    QTest::newRow("workdir that cannot be made")
        << QByteArray(plainWorld) << QStringList{"--workdir", "world.json/log", "world.json"} << Offscreen << 2
        << "--workdir world.json/log: cannot create or enter the directory";
    // Qt has a "-plugin" option of its own; this one is the desk's.
    QTest::newRow("missing plugin")
        << QByteArray(plainWorld) << QStringList{"--plugin", "missing.so", "world.json"} << Offscreen << 3
        << "cannot load the plugin: %1/missing.so: cannot open shared object file: No such file or directory";
    QTest::newRow("library without the entry points")
        << QByteArray(plainWorld) << QStringList{"--plugin", KELVO_DATA_PATH, "world.json"} << Offscreen << 3
        << QString("cannot load the plugin: " KELVO_DATA_PATH ": undefined symbol: get_api_version");
    // None of the warnings a run that goes on would give.
    QTest::newRow("a plugin that is no library, idle world, log not writable")
        << QByteArray(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00"})")
        << QStringList{"--plugin", "/etc/passwd", "--workdir", "/proc", "world.json"} << Offscreen << 3
        << "cannot load the plugin: /etc/passwd: invalid ELF header";
    QTest::newRow("no display") << QByteArray(plainWorld) << QStringList{"world.json"} << NoScreen << 1
                                << "no display to open the window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen to "
                                   "run without one)";
}

void tst_Command::refuses()
{
    QFETCH(QByteArray, world);
    QFETCH(QStringList, args);
    QFETCH(Screen, screen);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    Desk desk(world, args, screen);
    QVERIFY(desk.finish());
    const QString dir = QFileInfo(desk.path("world.json")).absolutePath();
    QCOMPARE(QString::fromUtf8(desk.process().readAllStandardError()),
             "kelvo-desk: " + QString(err).replace("%1", dir) + "\n");
    QCOMPARE(desk.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.process().exitCode(), exitCode);
    QCOMPARE(desk.process().readAllStandardOutput(), QByteArray());
    // Nothing ran: the plugin never opened its log.
    QVERIFY(!QFile::exists(desk.path("bvp_log.txt")));
}

namespace {
// A day: the window plays from the start, and the world must outlast the test.
const char dayWorld[] = R"({"start": "2026-06-01T10:00:00", "end": "2026-06-02T10:00:00",
                            "actions": [{"at": "2026-06-01T10:00:00", "do": "load"}]})";
} // namespace

void tst_Command::terminationQuitsThePlugin_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    // The terminal went away: the messenger quits as well.
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_Command::terminationQuitsThePlugin()
{
    QFETCH(int, signalNumber);
    Desk desk(dayWorld, {"--workdir", "run", "world.json"}, Offscreen);
    const QString log = desk.path("run/bvp_log.txt");
    // The plugin opens its log when it is loaded, at the world's start.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 30000);

    ::kill(pid_t(desk.process().processId()), signalNumber);
    QVERIFY(desk.finish());
    QCOMPARE(desk.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.process().exitCode(), 0);
    // Closing the window is the messenger quitting.
    const QByteArray text = fileContents(log);
    QVERIFY2(text.startsWith(ProjectVersion::logStarted), text.left(200).constData());
    QVERIFY2(text.endsWith("App Quiting - LOGGING STOPPED.\n"), text.right(200).constData());
}

void tst_Command::secondSignalEndsAStuckQuit()
{
    Desk desk(dayWorld, {"--workdir", "run", "--plugin", STUCK_PLUGIN_PATH, "world.json"}, Offscreen);
    // The world's start has run: the plugin is loaded, the window about to show.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.path("run/loaded")), 30000);
    const pid_t pid = pid_t(desk.process().processId());
    ::kill(pid, SIGTERM);
    // The plugin's quit handler has begun, and hangs.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.path("run/quitting")), 30000);
    QVERIFY(!desk.process().waitForFinished(300));

    ::kill(pid, SIGINT);
    // Well before the stuck handler's minute is up.
    QVERIFY(desk.process().waitForFinished(30000));
    QCOMPARE(desk.process().exitStatus(), QProcess::CrashExit);
    QCOMPARE(desk.process().exitCode(), int(SIGINT));
}

void tst_Command::unwritableWorkdirWarnsAndRuns()
{
    // Not even root makes a file in /proc. The reason is the system's own.
    QCOMPARE(::open("/proc/bvp_log.txt", O_WRONLY | O_CREAT | O_EXCL, 0644), -1);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));

    // A minute: the run ends by itself.
    Desk desk(dayWorld, {"--workdir", "/proc", "world.json"}, Offscreen);
    QVERIFY(desk.process().waitForStarted());
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.endsWith('\n') && timer.elapsed() < 30000 && desk.process().state() == QProcess::Running) {
        desk.process().waitForReadyRead(100);
        err += desk.process().readAllStandardError();
    }
    // The window is up and playing; it goes as at any termination.
    desk.process().terminate();
    QVERIFY(desk.finish());
    // What Qt's offscreen platform says afterwards is its own.
    QCOMPARE(QString::fromUtf8(err.left(err.indexOf('\n') + 1)),
             "kelvo-desk: warning: --workdir /proc: the plugin's log cannot be written there (bvp_log.txt: " + reason
                 + ")\n");
    QCOMPARE(desk.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.process().exitCode(), 0);
}

// A desk killed without a word leaves its forecasts' folder, with the
// world's names and birthdays in it; the next desk takes it away, and its
// own goes when it quits.
void tst_Command::killedDeskLeavesNothingForGood()
{
    QTemporaryDir temp;
    const QDir parent(temp.filePath(QString("kelvo-desk-%1").arg(::getuid())));
    const auto folders = [&parent]() { return parent.entryList({"desk-*"}, QDir::Dirs | QDir::NoDotAndDotDot); };
    Desk first(dayWorld, {"--workdir", "run", "world.json"}, Offscreen, temp.path());
    // Made as its first forecast starts.
    QTRY_COMPARE_WITH_TIMEOUT(folders().size(), 1, 30000);
    const QString dead = folders().first();
    ::kill(pid_t(first.process().processId()), SIGKILL);
    QVERIFY(first.finish());
    QCOMPARE(first.process().exitStatus(), QProcess::CrashExit);
    QVERIFY(parent.exists(dead));

    Desk second(dayWorld, {"--workdir", "run", "world.json"}, Offscreen, temp.path());
    QTRY_VERIFY_WITH_TIMEOUT(!parent.exists(dead) && folders().size() == 1, 30000);
    QVERIFY(!parent.exists(dead + ".lock"));
    ::kill(pid_t(second.process().processId()), SIGTERM);
    QVERIFY(second.finish());
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(tst_Command)
#include "tst_command.moc"
