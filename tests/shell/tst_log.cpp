#include "messagecatcher.h"
#include "pluginfixture.h"

#include <hostcontrol.h>

#include <kelvoprotocol.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>

#if defined(Q_OS_WIN)
#include <QtCore/QProcess>

#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
const QByteArray banner = PluginFixture::stored("Bonavo Plugin 0.0.6 - LOGGING STARTED \n");
const qint64 maxLogSize = 4 * 1024 * 1024;

#if defined(Q_OS_WIN)
// What the killed child process ends with.
const UINT killedExitCode = 0xbad;
#endif

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#if defined(Q_OS_WIN)
typedef DWORD Kind;
// A name with attributes of its own: a link is a reparse point, the
// attributes are the link's.
const Kind regularFile = FILE_ATTRIBUTE_ARCHIVE;
const Kind symbolicLink = FILE_ATTRIBUTE_REPARSE_POINT;

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// What is at the log's name, as its folder lists it; 0 when nothing is.
// (Wine answers GetFileAttributesW() on a Unix named pipe with an error.)
Kind kindAt(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(wide(native), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return symbolicLink;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind(FILE_ATTRIBUTE_DIRECTORY) : regularFile;
}
#else
typedef mode_t Kind;
const Kind regularFile = S_IFREG;
const Kind symbolicLink = S_IFLNK;

// What is at the log's name, as lstat(2) sees it; 0 when nothing is.
Kind kindAt(const QString &path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}
#endif

// Makes name another name of target, or a symbolic link to it; false with
// a message when the system would not.
bool makeLink(const QString &target, const QString &name, bool hard, QByteArray *why)
{
#if defined(Q_OS_WIN)
    const QString nativeTarget = QDir::toNativeSeparators(target);
    const QString nativeName = QDir::toNativeSeparators(name);
    const BOOL made = hard ? CreateHardLinkW(wide(nativeName), wide(nativeTarget), 0)
                           : CreateSymbolicLinkW(wide(nativeName), wide(nativeTarget),
                                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    *why = "error " + QByteArray::number(quint32(GetLastError()));
    return made;
#else
    const bool made = hard ? ::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0
                           : QFile::link(target, name);
    *why = qt_error_string(errno).toLocal8Bit();
    return made;
#endif
}

#if defined(Q_OS_WIN)
// Wine answers CreateSymbolicLinkW() with success and makes nothing, and a
// Windows program cannot make a Unix named pipe; yet either in the folder
// is as real a trap under Wine: Wine follows a Unix symbolic link and shows
// what it leads to, and opens a named pipe as a pipe. Wine runs a Unix
// program when asked to, so ln(1) and mkfifo(1) make them.
bool isWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != 0;
}

// Under Wine, the Unix name of a Windows path; empty when there is none.
QByteArray unixPath(const QString &path)
{
    typedef char *(CDECL *UnixFileName)(LPCWSTR);
    const UnixFileName unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        return QByteArray();
    const QString native = QDir::toNativeSeparators(path);
    char *name = unixFileName(wide(native));
    const QByteArray result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a Unix program with the Unix names of the paths as its arguments.
// Wine neither waits for it nor hands on its exit status: it is done when
// something shows at name.
bool runUnix(const QByteArray &program, const QStringList &paths, const QString &name, QByteArray *why)
{
    QByteArray command = program;
    for (int i = 0; i < paths.size(); ++i)
        command.append(" \"").append(unixPath(paths.at(i))).append('"');
    *why = command;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(0, command.data(), 0, 0, FALSE, 0, 0, 0, &startup, &process)) {
        why->append(": error ").append(QByteArray::number(quint32(GetLastError())));
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A bound that only catches a program that never comes to it.
    for (int i = 0; i < 600 && kindAt(name) == 0; ++i)
        Sleep(50);
    if (kindAt(name) == 0) {
        why->append(": nothing showed");
        return false;
    }
    return true;
}

// A dangling link shows nothing, so it is made to a target that exists for
// a while.
bool makeUnixSymbolicLink(const QString &target, const QString &name, QByteArray *why)
{
    const bool dangling = !QFile::exists(target);
    if (dangling) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            *why = "cannot make the link's target for a while";
            return false;
        }
    }
    const bool made = runUnix("/bin/ln -s", QStringList() << target << name, name, why);
    if (dangling)
        QFile::remove(target);
    return made;
}
#endif

// Loads, ticks over a contact with a birthday today and unloads, and answers
// whether the plugin still did its work: the log is no part of it.
bool remindsWithoutWarnings(PluginFixture &host)
{
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    const MessageCatcher warnings;
    const bool loaded = host.load();
    host.tick();
    host.unload();
    return loaded && host.calls("notify").size() == 1 && warnings.count() == 0;
}
} // namespace

// bvp_log.txt: opened and emptied at load, closed at unload, bounded.
class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void loadCreatesLog();
    void secondLoadEmptiesLog();
    void closedLogStaysSilent();
    void logNeverExceedsBound();
    void libraryUnloadClosesLogAndLeavesRoster();
    void linkAtTheNameIsNotFollowed_data();
    void linkAtTheNameIsNotFollowed();
    void otherThanAFileAtTheNameIsRefused_data();
    void otherThanAFileAtTheNameIsRefused();
    void linesReachTheSystemAtTheEndOfEachCall_data();
    void linesReachTheSystemAtTheEndOfEachCall();
    void killedHostKeepsTheLogOfItsLastTick();
};

void tst_Log::loadCreatesLog()
{
    PluginFixture host;
    QVERIFY(!QFile::exists(host.directory() + "/bvp_log.txt"));
    host.load();
    host.unload();
    QVERIFY(host.log().startsWith(banner));
}

void tst_Log::secondLoadEmptiesLog()
{
    PluginFixture host;
    host.load();
    host.unload();
    const QByteArray first = host.log();
    host.load();
    host.unload();
    QCOMPARE(host.log(), first);
    QCOMPARE(host.log().count(banner), 1);
}

void tst_Log::closedLogStaysSilent()
{
    PluginFixture host;
    host.addAccount("gg/1");
    host.load();
    host.tick();
    const MessageCatcher warnings;
    host.unload();
    host.quit();          // writes into the closed log
    host.unload();
    QCOMPARE(warnings.count(), 0);
}

void tst_Log::logNeverExceedsBound()
{
    PluginFixture host;
    // About 300 bytes of lines per contact with a birthday and every tick:
    // a few dozen ticks over 2,000 such contacts pass the bound.
    KelvoAccountConnection *account = host.addAccount("gg/1");
    for (int i = 0; i < 2000; ++i)
        host.addContact(account, QString::number(i), QString("c%1").arg(i), QDate(1980, 1, 1));
    host.setDate(QDate(2026, 6, 1));
    host.load();
    qint64 largest = 0;
    bool emptied = false;
    for (int i = 0; i < 12; ++i) {
        host.tick();
        const qint64 size = QFileInfo(host.directory() + "/bvp_log.txt").size();
        emptied = emptied || size < largest;
        largest = qMax(largest, size);
        QVERIFY(size <= maxLogSize);
    }
    host.unload();
    QVERIFY(emptied);
    const QByteArray text = host.log();
    QVERIFY(text.size() <= maxLogSize);
    // Emptied between whole lines: the file starts with a complete line of
    // the scan and ends with the closing line.
    QVERIFY(!text.startsWith(banner));
    const QString first = host.logLines().value(0);
    QVERIFY2((QStringList() << "KBC in KR loop \n" << "Still inside KBC loop - Buddy is valid...\n" << "KF loop...\n"
                               << "detected birthday field\n"
                               << "bithday field is not null - further processing will occur \n" << "got cur date \n"
                               << "got KelvoField \n" << "Contact is within selcted age \n"
                               << "Checking if contact is in db ....\n"
                               << "Theres no such Contact in DB, user will be notified according to selected options \n"
                               << "Contact does not exist in DB \n" << "Timer Event()....\n"
                               << "Got Kelvo Roster and KAM instance.... \n"
                               << "KAM - logged in account loop... \n")
                 .contains(first),
             qPrintable(first));
    QVERIFY(text.endsWith(PluginFixture::stored("Plugin ready for unload - LOGGING STOPPED. \n")));
}

void tst_Log::libraryUnloadClosesLogAndLeavesRoster()
{
    // The messenger unloads the library without unloadPlugin(): the plugin
    // object goes without a word and without touching the roster, and the
    // log, which outlives it, is closed with everything written so far.
    PluginFixture host(QDate(2026, 6, 1));
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    host.load();
    host.tick();
    host.clearCalls();
    host.unloadLibrary();
    QVERIFY(host.calls().isEmpty());
    QCOMPARE(host.roster(), QStringList() << QString::fromUtf8("gg/1/1=Ania * DZIŚ MA URODZINY"));
    QVERIFY(host.log().endsWith(PluginFixture::stored("Contact added to DB, user will not be notified again today\n")));
}

void tst_Log::linkAtTheNameIsNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("symbolic link to the user's file") << true << false;
    QTest::newRow("dangling symbolic link") << false << false;
    QTest::newRow("hard link to the user's file") << true << true;
}

// Whoever can write the messenger's directory must not be able to have the
// plugin empty, fill or create a file elsewhere.
void tst_Log::linkAtTheNameIsNotFollowed()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, hardLink);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("notes.txt");
    const QByteArray notes = "the user's own notes\n";
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(notes), qint64(notes.size()));
    }
    PluginFixture host;
    const QString name = host.directory() + "/bvp_log.txt";
    QByteArray why;
    bool made = makeLink(target, name, hardLink, &why);
    Kind shownAtTheName = hardLink ? regularFile : symbolicLink;
#if defined(Q_OS_WIN)
    if (!hardLink && kindAt(name) != symbolicLink) {
        // A symbolic link takes a right (or developer mode) on Windows, and
        // whoever lacks it cannot lay this trap either.
        if (!isWine())
            QSKIP("this account may not make symbolic links", SkipSingle);
        made = makeUnixSymbolicLink(target, name, &why);
        shownAtTheName = targetExists ? regularFile : 0;
    }
#endif
    QVERIFY2(made, why.constData());
    QCOMPARE(kindAt(name), shownAtTheName);

    QVERIFY(remindsWithoutWarnings(host));
    QCOMPARE(QFile::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(contentOf(target), notes);
    QCOMPARE(kindAt(name), shownAtTheName);
}

void tst_Log::otherThanAFileAtTheNameIsRefused_data()
{
    QTest::addColumn<QString>("kind");
#if defined(Q_OS_WIN)
    // Windows keeps its named pipes out of the file system (\\.\pipe\),
    // and nothing but a file or a directory can be made at a name there;
    // under Wine a Unix one can be.
    if (isWine())
        QTest::newRow("named pipe, nobody reading") << "fifo";
#else
    QTest::newRow("named pipe, nobody reading") << "fifo";
    QTest::newRow("named pipe with a reader") << "read fifo";
    QTest::newRow("socket") << "socket";
#endif
    QTest::newRow("directory") << "directory";
}

// None of them may hold up the messenger's thread or take the log's lines.
void tst_Log::otherThanAFileAtTheNameIsRefused()
{
    QFETCH(QString, kind);
    PluginFixture host;
#if !defined(Q_OS_WIN)
    const QByteArray name = QFile::encodeName(host.directory() + "/bvp_log.txt");
    int reader = -1;
    int server = -1;
    if (kind.endsWith("fifo")) {
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
        if (kind == "read fifo")
            QVERIFY((reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK)) >= 0);
    } else if (kind == "socket") {
        server = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        qstrcpy(address.sun_path, name.constData());
        QCOMPARE(bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(listen(server, 1), 0);
    } else
#else
    if (kind == "fifo") {
        QByteArray why;
        QVERIFY2(runUnix("/usr/bin/mkfifo", QStringList() << host.directory() + "/bvp_log.txt",
                         host.directory() + "/bvp_log.txt", &why),
                 why.constData());
    } else
#endif
    {
        QVERIFY(QDir(host.directory()).mkdir("bvp_log.txt"));
    }
    const Kind before = kindAt(host.directory() + "/bvp_log.txt");

    QVERIFY(remindsWithoutWarnings(host));
    QCOMPARE(kindAt(host.directory() + "/bvp_log.txt"), before);
#if !defined(Q_OS_WIN)
    if (reader >= 0) {
        char byte;
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // no writer came, nothing was written
        ::close(reader);
    }
    if (server >= 0)
        ::close(server);
#endif
}

void tst_Log::linesReachTheSystemAtTheEndOfEachCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("loadPlugin") << "load" << PluginFixture::stored("plugin loaded successfully\n");
    QTest::newRow("a tick") << "tick"
                            << PluginFixture::stored("Contact added to DB, user will not be notified again today\n");
    QTest::newRow("a tick that hands nobody on") << "idle tick"
                                                << PluginFixture::stored("Contact does not exist in DB \n");
    QTest::newRow("protocol_loaded") << "protocol"
                                     << PluginFixture::stored("Signal handler - proto loaded processed \n");
}

// A messenger killed, or crashing, between two calls into the plugin loses
// none of the lines those calls wrote.
void tst_Log::linesReachTheSystemAtTheEndOfEachCall()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, lastLine);
    PluginFixture host(QDate(2026, 6, 1));
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, call == "idle tick" ? 9 : 6, 1));
    host.load();
    if (call.endsWith("tick"))
        host.tick(call == "idle tick" ? 2 : 1);
    if (call == "protocol") {
        QList<KelvoArg> args;
        args << KelvoArg(QString("irc")) << KelvoArg(StandIn::registerProtocol("irc"));
        StandIn::emitSignal(StandIn::CoreId, "protocol_loaded", args);
    }
    const QByteArray onDisk = host.log();
    QVERIFY(onDisk.startsWith(banner));
    QVERIFY2(onDisk.endsWith(lastLine), onDisk.right(200).constData());
    host.unload();
    QVERIFY(host.log().startsWith(onDisk));
}

void tst_Log::killedHostKeepsTheLogOfItsLastTick()
{
    PluginFixture host(QDate(2026, 6, 1));
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
#if defined(Q_OS_WIN)
    // No fork() on Windows: this test runs again in a child process that
    // loads and ticks in the parent's directory and is then ended the way
    // Task Manager ends a process, without a word to it.
    const QByteArray childDir = qgetenv("BONAVO_KILLED_HOST_DIR");
    if (!childDir.isEmpty()) {
        QVERIFY(QDir::setCurrent(QString::fromLocal8Bit(childDir)));
        host.load();
        host.tick();
        TerminateProcess(GetCurrentProcess(), killedExitCode);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BONAVO_KILLED_HOST_DIR", host.directory());
    // The child's own temporary directory goes with the parent's.
    environment.insert("TEMP", host.directory());
    environment.insert("TMP", host.directory());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList() << "killedHostKeepsTheLogOfItsLastTick");
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitCode() == killedExitCode, child.readAll().constData());
#else
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        host.load();
        host.tick();
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
#endif
    const QStringList lines = host.logLines();
    QCOMPARE(lines.value(0), QString("Bonavo Plugin 0.0.6 - LOGGING STARTED \n"));
    QVERIFY(lines.contains("Timer Event()....\n"));
    QCOMPARE(lines.value(lines.size() - 1),
             QString("Contact added to DB, user will not be notified again today\n"));
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
