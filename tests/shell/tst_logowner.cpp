#include "pluginfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// bvp_log.txt belongs to one process at a time, and the plugin lets it go
// whenever its log closes, the library's own end included.

namespace {
const QByteArray banner = PluginFixture::stored("Bonavo Plugin 0.0.6 - LOGGING STARTED \n");
const QByteArray unloadedLine = PluginFixture::stored("Plugin ready for unload - LOGGING STOPPED. \n");

QString logPath(const PluginFixture &host)
{
    return QDir(host.directory()).filePath("bvp_log.txt");
}

// Whether some process holds the file as the log's writer: another
// opening for writing would be refused.
bool isHeldForWriting(const QString &path)
{
#if defined(Q_OS_WIN)
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, OPEN_EXISTING, 0, 0);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
#endif
}

#if !defined(Q_OS_WIN)
// The descriptors of this process open on the file.
int descriptorsOn(const QString &path)
{
    struct stat target;
    if (stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    int count = 0;
    const QStringList entries = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (int i = 0; i < entries.size(); ++i) {
        struct stat status;
        const QByteArray entry = QFile::encodeName("/proc/self/fd/" + entries.at(i));
        if (stat(entry.constData(), &status) == 0 && status.st_dev == target.st_dev
            && status.st_ino == target.st_ino)
            ++count;
    }
    return count;
}

// One byte through a pipe: a child process and its parent take turns.
void sendByte(int fd)
{
    const char byte = 'x';
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

bool receiveByte(int fd)
{
    char byte;
    ssize_t got;
    while ((got = read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1;
}

// Another messenger in the same folder: a child process that loads the
// plugin and ticks, reports through `ready`, and then waits on `go` (or
// for its end, when the parent kills it) before it ticks and unloads.
pid_t startOtherMessenger(PluginFixture &host, int ready[2], int go[2])
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    close(ready[0]);
    close(go[1]);
    host.load();
    host.tick();
    sendByte(ready[1]);
    if (!receiveByte(go[0]))
        _exit(1);
    host.tick();
    host.unload();
    _exit(0);
}
#endif
} // namespace

class tst_LogOwner : public QObject
{
    Q_OBJECT

private slots:
    void logIsLetGo_data();
    void logIsLetGo();
    void secondLoadKeepsOneDescriptor();
    void secondMessengerLeavesTheFirstOnesLogWhole();
    void killedMessengersLogIsTakenOver();
};

void tst_LogOwner::logIsLetGo_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("unload") << "unload";
    QTest::newRow("quit") << "quit";
    QTest::newRow("library freed without an unload") << "library";
}

// However the log ends, the file is free for the next messenger, and on
// Windows it can be deleted once the plugin is done with it.
void tst_LogOwner::logIsLetGo()
{
    QFETCH(QString, end);
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.load();
    const QString path = logPath(host);
    QVERIFY(isHeldForWriting(path));
    if (end == "unload")
        host.unload();
    else if (end == "quit")
        host.quit();
    else
        host.unloadLibrary();
    QVERIFY(!isHeldForWriting(path));
#if defined(Q_OS_WIN)
    QVERIFY(QFile::remove(path));
#else
    QCOMPARE(descriptorsOn(path), 0);
#endif
}

void tst_LogOwner::secondLoadKeepsOneDescriptor()
{
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.load();
    host.load();
    const QString path = logPath(host);
    QVERIFY(host.log().startsWith(banner));
    QVERIFY(isHeldForWriting(path));
#if !defined(Q_OS_WIN)
    QCOMPARE(descriptorsOn(path), 1);
#endif
    host.unload();
    QVERIFY(!isHeldForWriting(path));
#if !defined(Q_OS_WIN)
    QCOMPARE(descriptorsOn(path), 0);
#endif
}

// Two messengers started from one folder: the second leaves the first one's
// log exactly as it is and writes none of its own, yet reminds all the same;
// the first one's log goes on whole, without a gap of NUL bytes.
void tst_LogOwner::secondMessengerLeavesTheFirstOnesLogWhole()
{
#if defined(Q_OS_WIN)
    QSKIP("fork(): on Windows, tst_ownfile holds the log from a second process", SkipAll);
#else
    PluginFixture host(QDate(2026, 6, 1));
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    int ready[2], go[2];
    QVERIFY(pipe(ready) == 0 && pipe(go) == 0);
    const pid_t child = startOtherMessenger(host, ready, go);
    QVERIFY(child > 0);
    close(ready[1]);
    close(go[0]);
    const bool childReady = receiveByte(ready[0]);
    const QByteArray firstLog = host.log();

    const bool loaded = childReady && host.load();
    host.tick();
    host.unload();
    const QByteArray afterSecond = host.log();

    sendByte(go[1]);
    close(go[1]);
    close(ready[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(childReady);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(loaded);
    QCOMPARE(host.calls("notify").size(), 1);
    QVERIFY(firstLog.startsWith(banner));
    QCOMPARE(afterSecond, firstLog);
    const QByteArray whole = host.log();
    QVERIFY2(!whole.contains('\0'), whole.toPercentEncoding(" \n").constData());
    QVERIFY(whole.startsWith(firstLog));
    QVERIFY(whole.endsWith(unloadedLine));
    QCOMPARE(whole.count(banner), 1);
#endif
}

// A messenger killed with its log open holds nothing against the next
// start: the lock went with its process.
void tst_LogOwner::killedMessengersLogIsTakenOver()
{
#if defined(Q_OS_WIN)
    QSKIP("fork(): on Windows, tst_ownfile ends a holder of the log by TerminateProcess()", SkipAll);
#else
    PluginFixture host(QDate(2026, 6, 1));
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    int ready[2], go[2];
    QVERIFY(pipe(ready) == 0 && pipe(go) == 0);
    const pid_t child = startOtherMessenger(host, ready, go);
    QVERIFY(child > 0);
    close(ready[1]);
    close(go[0]);
    const bool childReady = receiveByte(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    close(go[1]);
    close(ready[0]);
    QVERIFY(childReady);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QVERIFY(host.logLines().contains("Timer Event()....\n"));

    QVERIFY(host.load());
    QVERIFY(isHeldForWriting(logPath(host)));
    const QStringList lines = host.logLines();
    QCOMPARE(lines.value(0), QString("Bonavo Plugin 0.0.6 - LOGGING STARTED \n"));
    QCOMPARE(lines.value(lines.size() - 1), QString("plugin loaded successfully\n"));
    QVERIFY(!lines.contains("Timer Event()....\n"));
#endif
}

QTEST_GUILESS_MAIN(tst_LogOwner)
#include "tst_logowner.moc"
