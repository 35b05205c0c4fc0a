// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "heldfile.h"
#include "pluginfixture.h"
#include "projectversion.h"

#include <QtCore/QDir>
#include <QtCore/QScopedPointer>
#include <QtTest/QtTest>

#include <functional>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Two messengers started from one folder, the other one a child process;
// bvp_log.txt belongs to one of them at a time, and to none while another
// program holds it open. Linux only: on Windows tst_ownfile holds the log
// from a second process and ends a holder by TerminateProcess().

namespace {
const QByteArray banner = PluginFixture::stored(ProjectVersion::logStarted);
const QByteArray unloadedLine = PluginFixture::stored("Plugin ready for unload - LOGGING STOPPED. \n");

// One byte through a pipe: a child process and its parent take turns.
void sendByte(int fd)
{
    const char byte = 'x';
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {}
}

bool receiveByte(int fd)
{
    char byte;
    ssize_t got;
    while ((got = read(fd, &byte, 1)) < 0 && errno == EINTR) {}
    return got == 1;
}

// Another program in the same folder: a child process that takes its first
// steps, reports that it has, and then waits for finish() (or for its end,
// when the parent kills it) before it takes the rest and ends.
class ChildInTurns
{
public:
    ChildInTurns(const std::function<void()> &first, const std::function<void()> &rest)
        : m_child(-1), m_ready(false), m_go(-1)
    {
        int ready[2], go[2];
        if (pipe(ready) != 0)
            return;
        if (pipe(go) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        m_child = fork();
        if (m_child == 0) {
            close(ready[0]);
            close(go[1]);
            first();
            sendByte(ready[1]);
            if (!receiveByte(go[0]))
                _exit(1);
            rest();
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        m_ready = m_child > 0 && receiveByte(ready[0]);
        close(ready[0]);
        m_go = go[1];
    }
    ~ChildInTurns()
    {
        if (m_go >= 0)
            close(m_go);
    }

    bool isStarted() const { return m_child > 0; }
    bool isReady() const { return m_ready; }

    // Lets the child go on to its end; returns its wait status.
    int finish()
    {
        sendByte(m_go);
        return waitForEnd();
    }
    int kill()
    {
        ::kill(m_child, SIGKILL);
        return waitForEnd();
    }

private:
    Q_DISABLE_COPY(ChildInTurns)

    int waitForEnd()
    {
        close(m_go);
        m_go = -1;
        int status = 0;
        return waitpid(m_child, &status, 0) == m_child ? status : -1;
    }

    pid_t m_child;
    bool m_ready;
    int m_go;
};

// Another messenger: it loads the plugin and ticks, then ticks and unloads.
class OtherMessenger : public ChildInTurns
{
public:
    explicit OtherMessenger(PluginFixture &host)
        : ChildInTurns(
            [&host] {
                host.load();
                host.tick();
            },
            [&host] {
                host.tick();
                host.unload();
            })
    {
    }
};
} // namespace

class tst_TwoMessengers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondMessengerLeavesTheFirstOnesLogWhole();
    void killedMessengersLogIsTakenOver();
    void logHeldOpenByAnotherProgram_data();
    void logHeldOpenByAnotherProgram();

private:
    // One contact with a birthday today, in both messengers.
    QScopedPointer<PluginFixture> m_host;
};

void tst_TwoMessengers::init()
{
    m_host.reset(new PluginFixture(QDate(2026, 6, 1)));
    QVERIFY2(m_host->isLoaded(), qPrintable(m_host->loadError()));
    m_host->addContact(m_host->addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
}

void tst_TwoMessengers::cleanup()
{
    m_host.reset();
}

// The second leaves the first one's log exactly as it is and writes none of
// its own, yet still reminds; the first one's log goes on whole, without a
// gap of NUL bytes.
void tst_TwoMessengers::secondMessengerLeavesTheFirstOnesLogWhole()
{
    PluginFixture &host = *m_host;
    OtherMessenger other(host);
    QVERIFY(other.isStarted());
    const QByteArray firstLog = host.log();

    const bool loaded = other.isReady() && host.load();
    host.tick();
    host.unload();
    const QByteArray afterSecond = host.log();

    const int status = other.finish();
    QVERIFY(other.isReady());
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString("status %1").arg(status)));
    QVERIFY(loaded);
    QCOMPARE(host.calls("notify").size(), 1);
    QVERIFY2(firstLog.startsWith(banner), firstLog.left(200).constData());
    QCOMPARE(afterSecond, firstLog);
    const QByteArray whole = host.log();
    QVERIFY2(!whole.contains('\0'), whole.toPercentEncoding(" \n").constData());
    QVERIFY(whole.startsWith(firstLog));
    QVERIFY2(whole.endsWith(unloadedLine), whole.right(200).constData());
    QCOMPARE(whole.count(banner), 1);
}

// A messenger killed with its log open holds nothing against the next
// start: the lock went with its process.
void tst_TwoMessengers::killedMessengersLogIsTakenOver()
{
    PluginFixture &host = *m_host;
    OtherMessenger other(host);
    QVERIFY(other.isStarted());
    const int status = other.kill();
    QVERIFY(other.isReady());
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString("status %1").arg(status)));
    QVERIFY2(host.logLines().contains("Timer Event()....\n"), host.log().constData());

    QVERIFY(host.load());
    QVERIFY(isHeldForWriting(QDir(host.directory()).filePath("bvp_log.txt")));
    const QStringList lines = host.logLines();
    QCOMPARE(lines.value(0), QString(ProjectVersion::logStarted));
    QCOMPARE(lines.value(lines.size() - 1), QString("plugin loaded successfully\n"));
    QVERIFY(!lines.contains("Timer Event()....\n"));
}

void tst_TwoMessengers::logHeldOpenByAnotherProgram_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("heldAtLoad");
    // Without a lock: only its open descriptor tells.
    QTest::newRow("open for writing") << int(O_WRONLY) << true;
    QTest::newRow("open for reading") << int(O_RDONLY) << true;
    QTest::newRow("closed again before the load") << int(O_WRONLY) << false;
}

// A program that has the log open (an editor, a tail, a copy of the log in
// the making) keeps it as it is for as long as it holds it: the plugin
// writes no log for that load, and still reminds.
void tst_TwoMessengers::logHeldOpenByAnotherProgram()
{
    QFETCH(int, flags);
    QFETCH(bool, heldAtLoad);
    PluginFixture &host = *m_host;
    const QString name = QDir(host.directory()).filePath("bvp_log.txt");
    const QByteArray earlier = banner + unloadedLine;
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    const QByteArray path = QFile::encodeName(name);
    ChildInTurns holder(
        [&] {
            if (::open(path.constData(), flags) < 0)
                _exit(1);
        },
        [] {});
    QVERIFY(holder.isReady());
    if (!heldAtLoad)
        QVERIFY(WIFEXITED(holder.finish()));

    const bool loaded = host.load();
    host.tick();
    host.unload();
    const QByteArray after = host.log();
    if (heldAtLoad)
        QVERIFY(WIFEXITED(holder.finish()));
    QVERIFY(loaded);
    QCOMPARE(host.calls("notify").size(), 1);
    if (heldAtLoad) {
        QCOMPARE(after, earlier);
    } else {
        QVERIFY2(after.startsWith(banner) && after.endsWith(unloadedLine) && after.size() > earlier.size(),
                 after.constData());
    }
}

QTEST_GUILESS_MAIN(tst_TwoMessengers)
#include "tst_twomessengers.moc"
