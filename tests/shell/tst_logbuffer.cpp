// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "log.h"

#include <currentdirectory.h>
#include <pluginfixture.h>
#include <projectversion.h>
#include <qtcompat.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtTest/QtTest>

using namespace Bonavo::Internal;

namespace {
const char logName[] = "bvp_log.txt";

// Asks the file system anew on each call, and gives 0 for a file that does not exist.
qint64 sizeOnDisk(const QString &path)
{
    return QFileInfo(path).size();
}

// A missing file and a directory at the path both read as empty, which closedLogDropsLines()
// relies on.
QByteArray contentOnDisk(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The length includes the newline, so it must be at least 1: line(40, 'b') is 39 letters and the
// newline, 40 bytes, or 41 on disk where line ends are stored as CR LF.
QByteArray line(int length, char fill)
{
    return QByteArray(length - 1, fill) + '\n';
}

// What the log holds once every line has reached the file: the lines in
// order as stored (CR LF on Windows), emptied when the next line would take
// it past the bound.
class ExpectedLog
{
public:
    void write(const QByteArray &line)
    {
        const QByteArray stored = PluginFixture::stored(line);
        // Sizes are counted as stored, and a line that fits exactly is kept. With 4 bytes left
        // below the bound, a line of 4 is appended, while one of 5 empties the log first and then
        // stands alone in it.
        if (m_bytes.size() + stored.size() > MaxLogSize)
            m_bytes.clear();
        m_bytes += stored;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// How far the disk may lag between two flushes: the log's block, as stored;
// the file object holds nothing back. No line here is shorter than 16
// bytes, so where a line end is stored as two bytes (CR LF on Windows) a
// block's CRs add at most a sixteenth.
const qint64 blockSize = 256 * 1024;
// With one-byte line ends the second term is 0 and the limit is 262,144 bytes; with CR LF it adds
// 16,384, which makes 278,528.
const qint64 allowedLag = blockSize + (PluginFixture::stored("\n").size() - 1) * blockSize / 16;
} // namespace

class tst_LogBuffer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileFollowsTheLines_data();
    void fileFollowsTheLines();
    void closeWritesWaitingLines();
    void flushHandsOverWaitingLines();
    void linesWaitingAtLibraryUnloadReachTheFile();
    void pluginLibraryUnloadedWhileLoggingKeepsEveryLine();
    void openingAgainEmptiesTheFile();
    void closedLogDropsLines_data();
    void closedLogDropsLines();
    void boundToTheByte_data();
    void boundToTheByte();

private:
    QString logPath() const { return m_dir->filePath(logName); }

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<CurrentDirectory> m_current;
    // A log of each test's own, as the plugin object holds one; on the heap,
    // as its buffer is bigger than some stacks like.
    QScopedPointer<Log> m_log;
};

void tst_LogBuffer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_current.reset(new CurrentDirectory(m_dir->path()));
    QVERIFY(m_current->isEntered());
    m_log.reset(new Log);
}

void tst_LogBuffer::cleanup()
{
    m_log.reset();
    m_current.reset();
    m_dir.reset();
}

void tst_LogBuffer::fileFollowsTheLines_data()
{
    QTest::addColumn<QList<QByteArray> >("lines");

    const QList<QByteArray> tickLines = QList<QByteArray>()
                                        << "KBC in KR loop \n"
                                        << "Still inside KBC loop - Buddy is valid...\n"
                                        << "KF loop...\n"
                                        << "detected birthday field\n"
                                        << "bithday field is not null - further processing will occur \n";
    QList<QByteArray> ticks;
    for (int i = 0; i < 30000; ++i)
        ticks << tickLines.at(i % tickLines.size());
    QTest::newRow("a big tick's lines, over several blocks") << ticks;

    QList<QByteArray> exact;
    for (int i = 0; i < 3 * 256 * 1024 / 64; ++i)
        exact << line(64, 'e');
    QTest::newRow("lines that fill the block exactly") << exact;

    QList<QByteArray> long_;
    for (int i = 0; i < 3000; ++i)
        long_ << (i == 1500 ? line(300000, 'L') : i == 2000 ? line(20000, 'M') : line(40, 's'));
    QTest::newRow("lines longer than the block and than the file's buffer") << long_;

    QList<QByteArray> bound;
    for (qint64 size = 0; size < MaxLogSize + 400000; size += 40)
        bound << line(40, 'b');
    QTest::newRow("past the size bound, and the file starts again") << bound;
}

void tst_LogBuffer::fileFollowsTheLines()
{
    QFETCH(QList<QByteArray>, lines);
    ExpectedLog expected;
    m_log->open();
    for (int i = 0; i < lines.size(); ++i) {
        m_log->write(lines.at(i).constData());
        expected.write(lines.at(i));
        // Behind the lines by at most a block, and never ahead of them.
        const qint64 onDisk = sizeOnDisk(logPath());
        const qint64 lag = expected.bytes().size() - onDisk;
        if (lag < 0 || lag > allowedLag)
            QFAIL(qPrintable(QString("after line %1: %2 bytes on disk, %3 written")
                                 .arg(i)
                                 .arg(onDisk)
                                 .arg(expected.bytes().size())));
        if (i % 5000 == 0)
            QVERIFY(expected.bytes().startsWith(contentOnDisk(logPath())));
    }
    m_log->close();
    QCOMPARE(contentOnDisk(logPath()), expected.bytes());
}

void tst_LogBuffer::closeWritesWaitingLines()
{
    m_log->open();
    m_log->write("Unloading plugin started....\n");
    m_log->write("Plugin ready for unload - LOGGING STOPPED. \n");
    QCOMPARE(sizeOnDisk(logPath()), qint64(0));
    m_log->close();
    QCOMPARE(contentOnDisk(logPath()),
             PluginFixture::stored("Unloading plugin started....\nPlugin ready for unload - LOGGING STOPPED. \n"));
}

void tst_LogBuffer::flushHandsOverWaitingLines()
{
    m_log->open();
    m_log->write("Timer Event()....\n");
    m_log->write("Got Kelvo Roster and KAM instance.... \n");
    m_log->flush();
    QCOMPARE(contentOnDisk(logPath()),
             PluginFixture::stored("Timer Event()....\nGot Kelvo Roster and KAM instance.... \n"));
    m_log->write("KAM - logged in account loop... \n");
    m_log->close();
    QCOMPARE(contentOnDisk(logPath()),
             PluginFixture::stored("Timer Event()....\nGot Kelvo Roster and KAM instance.... \n"
                                   "KAM - logged in account loop... \n"));
}

// What waits when the log is destroyed open (with the plugin object, at
// library unload) reaches the file, and the file is let go: another log
// opens it.
void tst_LogBuffer::linesWaitingAtLibraryUnloadReachTheFile()
{
    m_log->open();
    m_log->write("plugin loaded successfully\n");
    m_log.reset();
    QCOMPARE(contentOnDisk(logPath()), PluginFixture::stored("plugin loaded successfully\n"));
    const QScopedPointer<Log> next(new Log);
    next->open();
    QVERIFY(next->isOpen());
}

void tst_LogBuffer::pluginLibraryUnloadedWhileLoggingKeepsEveryLine()
{
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.load();
    host.unloadLibrary();
    QCOMPARE(host.logLines(), QStringList() << ProjectVersion::logStarted << "Kelvo Plugin Manager \n"
                                            << "Signals connected \n"
                                            << "ClearBDB()\n"
                                            << "Checking if group option is active \n"
                                            << "plugin loaded successfully\n");
}

void tst_LogBuffer::openingAgainEmptiesTheFile()
{
    m_log->open();
    m_log->write("Timer Event()....\n");
    m_log->open();
    m_log->write(ProjectVersion::logStarted);
    m_log->close();
    QCOMPARE(contentOnDisk(logPath()), PluginFixture::stored(ProjectVersion::logStarted));
}

void tst_LogBuffer::closedLogDropsLines_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("never opened") << "never opened";
    QTest::newRow("closed after use") << "closed";
    QTest::newRow("its file cannot be opened") << "blocked";
}

void tst_LogBuffer::closedLogDropsLines()
{
    QFETCH(QString, state);
    QByteArray expected;
    if (state == "closed") {
        m_log->open();
        m_log->write("App Quiting - LOGGING STOPPED.\n");
        m_log->close();
        expected = PluginFixture::stored("App Quiting - LOGGING STOPPED.\n");
    } else if (state == "blocked") {
        QVERIFY(QDir(m_dir->path()).mkdir(logName));
        m_log->open();
        QVERIFY(!m_log->isOpen());
    }
    m_log->write("Timer Event()....\n");
    m_log->close();
    QCOMPARE(contentOnDisk(logPath()), expected);
}

void tst_LogBuffer::boundToTheByte_data()
{
    QTest::addColumn<qint64>("lastLength");
    QTest::addColumn<int>("beyond");
    QTest::newRow("a line that brings the file to exactly 4 MiB is written") << qint64(500) << 0;
    QTest::newRow("one byte more empties the file first") << qint64(500) << 1;
    QTest::newRow("a line longer than a block, to exactly 4 MiB") << qint64(300000) << 0;
    QTest::newRow("a line longer than a block, one byte more") << qint64(300000) << 1;
}

// The file grows to the bound and not one byte past it.
void tst_LogBuffer::boundToTheByte()
{
    QFETCH(qint64, lastLength);
    QFETCH(int, beyond);
    const QByteArray filler = line(1000, 'f');
    const qint64 fillerStored = PluginFixture::stored(filler).size();
    const int fillers = int((MaxLogSize - lastLength) / fillerStored);
    const qint64 rest = MaxLogSize - fillers * fillerStored + beyond;
    const int newlineExtra = PluginFixture::stored("\n").size() - 1;
    const QByteArray last = line(int(rest) - newlineExtra, 'l');
    QCOMPARE(qint64(PluginFixture::stored(last).size()), rest);

    m_log->open();
    for (int i = 0; i < fillers; ++i)
        m_log->write(filler.constData());
    m_log->write(last.constData());
    m_log->close();
    const QByteArray content = contentOnDisk(logPath());
    if (beyond == 0) {
        QCOMPARE(qint64(content.size()), MaxLogSize);
        QVERIFY(content.startsWith(PluginFixture::stored(filler)));
        QVERIFY2(content.endsWith(PluginFixture::stored(last)), content.right(200).constData());
    } else {
        QCOMPARE(content, PluginFixture::stored(last));
    }
}

QTEST_GUILESS_MAIN(tst_LogBuffer)
#include "tst_logbuffer.moc"
