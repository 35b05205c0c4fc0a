// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <forecastfolder.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using KelvoDesk::ForecastFolder;

// The folder a desk's forecasts run in: its user's alone, and cleared by
// the next desk when its own died without a word.
class tst_ForecastFolder : public QObject
{
    Q_OBJECT

private slots:
    void isItsUsersAloneAndGoesWithIt();
    void nextDeskClearsWhatADeadOneLeft();
    void refusesAParentNotItsUsersOwn_data();
    void refusesAParentNotItsUsersOwn();
};

namespace {
// lstat looks at the path itself, so a link is not mistaken for the folder it points to. The mask
// keeps the permission bits with setuid, setgid and sticky, so a comparison with 0700 also fails
// if one of those is set. A failed call gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Hidden and system entries are listed too, so a leftover dot file or broken link would show up in
// a comparison. A folder that does not exist gives an empty list, just as an empty one does.
QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The file is flushed and closed when the function returns, which deadDesk relies on: its child is
// killed soon after, and bytes still in a buffer would be lost.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A desk that makes its folder, puts a world in it and is killed, the way
// SIGKILL or a crash ends it. Its folder's name, or empty.
QString deadDesk(const QString &parent)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QString();
    // The child makes the folder itself, so the lock carries the pid of a process that is about to
    // end, not that of the test.
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        ForecastFolder folder(parent);
        const QByteArray name = QFileInfo(folder.path()).fileName().toLatin1();
        // The name is sent only once the folder and its file exist. If either fails, the pipe
        // closes with nothing in it, the parent reads 0 bytes and the result is empty.
        if (folder.isValid() && writeFile(QDir(folder.path()).filePath("world.json"), "{}"))
            (void)!::write(pipe[1], name.constData(), size_t(name.size()));
        ::close(pipe[1]);
        ::kill(::getpid(), SIGKILL);
        // Reached only if the kill fails. The exit is then a normal one, WIFSIGNALED is false and
        // the parent returns an empty name.
        _exit(1);
    }
    ::close(pipe[1]);
    char buffer[64] = {};
    // The parent has closed its own write end by now; otherwise this read would wait forever on a
    // child that died without writing.
    const ssize_t got = child > 0 ? ::read(pipe[0], buffer, sizeof buffer - 1) : -1;
    ::close(pipe[0]);
    int status = 0;
    // Waiting does more than check how the child ended: until it is reaped, a killed process still
    // holds its pid, and a test for whether that process exists would find it.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || got <= 0)
        return QString();
    return QString::fromLatin1(buffer, int(got));
}
} // namespace

void tst_ForecastFolder::isItsUsersAloneAndGoesWithIt()
{
    QTemporaryDir temp;
    const QString parent = temp.filePath("kelvo-desk-1000");
    // Declared outside the block, as the path is needed after the folder object is gone.
    QString path;
    {
        ForecastFolder folder(parent);
        QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
        path = folder.path();
        QCOMPARE(QFileInfo(path).dir().absolutePath(), QFileInfo(parent).absoluteFilePath());
        QCOMPARE(modeOf(parent), 0700);
        QCOMPARE(modeOf(path), 0700);
        const QString name = QFileInfo(path).fileName();
        // The name is a prefix of the lock's name and so sorts before it.
        QCOMPARE(entries(parent), QStringList({name, name + ".lock"}));
        // The lock names the process that holds it.
        QFile lock(path + ".lock");
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        // With a file inside, the folder cannot go by a plain rmdir; its destructor has to remove
        // the contents first.
        QVERIFY(writeFile(QDir(path).filePath("world.json"), "{}"));
    }
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(entries(parent), QStringList());
}

// Killed, a desk leaves its folder; the next desk takes it away, and leaves
// a running desk's folder and what is not a desk's alone.
void tst_ForecastFolder::nextDeskClearsWhatADeadOneLeft()
{
    QTemporaryDir temp;
    const QString parent = temp.filePath("kelvo-desk-1000");
    const QString dead = deadDesk(parent);
    QVERIFY(!dead.isEmpty());
    QVERIFY(QFileInfo::exists(QDir(parent).filePath(dead + "/world.json")));
    QVERIFY(QFileInfo::exists(QDir(parent).filePath(dead + ".lock")));
    // Neither this file nor the folder made next has a lock beside it, and both must still be
    // there after the next desk has cleared up.
    QVERIFY(writeFile(QDir(parent).filePath("notes.txt"), "mine"));
    QVERIFY(QDir(parent).mkdir("desk-short"));

    // Making this folder is what clears the dead desk's, so there is no separate call for it.
    ForecastFolder running(parent);
    QVERIFY2(running.isValid(), qPrintable(running.errorString()));
    const QString name = QFileInfo(running.path()).fileName();
    // Four entries remain, with the dead desk's folder and lock gone. The running folder's name is
    // not known beforehand, so the list is sorted to match the order of entries().
    QStringList left{"desk-short", name, name + ".lock", "notes.txt"};
    left.sort();
    QCOMPARE(entries(parent), left);

    // A desk that has run for an hour still holds its lock.
    QFile lock(running.path() + ".lock");
    QVERIFY(lock.open(QIODevice::ReadWrite));
    // Opening for reading and writing leaves the pid in the lock as it was; only the time moves
    // back, by 3600 seconds. A desk that judged a lock by its age alone would now clear the
    // running one's folder.
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    ForecastFolder next(parent);
    QVERIFY2(next.isValid(), qPrintable(next.errorString()));
    QVERIFY(QFileInfo::exists(running.path()));
    // Six: desk-short, notes.txt, and a folder and a lock for each of the two desks alive.
    QCOMPARE(entries(parent).size(), 6);
}

// An empty message means the parent is accepted; the other rows give the error expected, with the
// parent's path put in for %1.
void tst_ForecastFolder::refusesAParentNotItsUsersOwn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the parent
    QTest::newRow("a link to a folder") << "link"
                                        << "%1 is not a folder";
    QTest::newRow("a file") << "file"
                            << "%1 is not a folder";
    QTest::newRow("in a folder that is not there") << "missing"
                                                   << "cannot make %1: No such file or directory";
    QTest::newRow("a folder others may read, made its user's") << "open" << QString();
}

void tst_ForecastFolder::refusesAParentNotItsUsersOwn()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir temp;
    QString parent = temp.filePath("kelvo-desk-1000");
    // Made in every row, though only the link points to it, so that the last check can look into
    // it each time.
    QVERIFY(QDir(temp.path()).mkdir("elsewhere"));
    if (kind == "link")
        QVERIFY(QFile::link(temp.filePath("elsewhere"), parent));
    else if (kind == "file")
        QVERIFY(writeFile(parent, "x"));
    else if (kind == "missing")
        parent = temp.filePath("gone/kelvo-desk-1000");
    else
        QVERIFY(QDir(temp.path()).mkdir("kelvo-desk-1000")
                && ::chmod(QFile::encodeName(parent).constData(), 0755) == 0);

    ForecastFolder folder(parent);
    if (message.isEmpty()) {
        QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
        // The folder was there with mode 0755, set by chmod so that the umask has no say in it,
        // and must have been narrowed to 0700.
        QCOMPARE(modeOf(parent), 0700);
        return;
    }
    QVERIFY(!folder.isValid());
    QCOMPARE(folder.errorString(), message.arg(parent));
    // A refusal must come before anything is made: in the link row, a folder created through the
    // link would turn up here.
    QCOMPARE(entries(temp.filePath("elsewhere")), QStringList());
}

QTEST_GUILESS_MAIN(tst_ForecastFolder)
#include "tst_forecastfolder.moc"
