// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <logreader.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>

using KelvoDesk::LogReader;

// The log pane's reader: whatever lies at the log's path, it reads a bounded
// part of a regular file and never waits; after the first look it reads
// what was added, and the whole tail again only when the file was emptied
// or replaced.
class tst_LogReader : public QObject
{
    Q_OBJECT

private slots:
    void readsABoundedTailOfARegularFile_data();
    void readsABoundedTailOfARegularFile();
    void readsOnlyWhatChanged_data();
    void readsOnlyWhatChanged();
};

namespace {
enum Thing { SmallFile, BigFile, Pipe, Zeros, Missing };

enum Step { Nothing, AddLine, AddPastTheBound, Empty, EmptyAndWriteMore, Replace, PipeInstead, Remove, Restart };

const QByteArray line("Timer Event - Scan Started\n"); // 27 bytes
// Differs from `line` in its bytes and its length, so rewritten content can be told from content
// that merely grew.
const QByteArray otherLine("Plugin ready for unload - LOGGING STOPPED. \n");

// Append is needed to keep what is there, since WriteOnly alone would empty the file. The file is
// closed on return, so the bytes have reached it before the reader looks.
void write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::Append)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | mode));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's last LogReader::MaxBytes from the first line in them.
QString tail(const QByteArray &bytes)
{
    // Latin-1 gives one character per byte, so sizes in bytes and in characters can be compared
    // directly.
    if (bytes.size() <= LogReader::MaxBytes)
        return QString::fromLatin1(bytes);
    // With a bound of 60, three 27-byte lines make 81 bytes and start is 21, inside the first
    // line; the next newline is at 26, so the tail begins at 27 with two whole lines. With a bound
    // of 54, start is 27 and the byte before it is a newline, so nothing more is dropped.
    const int start = bytes.size() - LogReader::MaxBytes;
    return QString::fromLatin1(bytes.mid(bytes.at(start - 1) == '\n' ? start : bytes.indexOf('\n', start) + 1));
}
} // namespace
// QFETCH and addColumn need these types known to the meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Thing)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(LogReader::Change)

void tst_LogReader::readsABoundedTailOfARegularFile_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<int>("lines"); // whole lines of `line` read
    QTest::newRow("a small log, whole") << SmallFile << 3;
    // The bound holds this many lines and a part of one more, which is left out.
    QTest::newRow("a log past the bound, its last lines") << BigFile << int(LogReader::MaxBytes / line.size());
    QTest::newRow("a pipe, not waited for") << Pipe << 0;
    QTest::newRow("a device, never read") << Zeros << 0;
    QTest::newRow("no file") << Missing << 0;
}

void tst_LogReader::readsABoundedTailOfARegularFile()
{
    QFETCH(Thing, thing);
    QFETCH(int, lines);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bvp_log.txt"));
    switch (thing) {
    case SmallFile:
    case BigFile:
        // The first line is 28 bytes long and differs from the rest, so the small log shows that
        // its very start is read. The big one is 5,400,028 bytes and has to stay larger than
        // MaxBytes.
        write(path, "First line of an older load\n" + line.repeated(thing == SmallFile ? 3 : 200000));
        break;
    case Pipe:
        // Nobody opens the pipe for writing, so a plain blocking open for reading would wait here
        // for good.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Zeros:
        path = QStringLiteral("/dev/zero");
        break;
    case Missing:
        break;
    }

    LogReader reader(path);
    QElapsedTimer timer;
    timer.start();
    reader.refresh();
    // Only a hang: a reader that waited on the pipe or read the device to
    // its end would never come back.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    const QString expected = QString::fromLatin1(line).repeated(lines);
    // The small log comes to 28 + 3 * 27 = 109 characters. For the pipe, the device and the
    // missing file the size must be 0, which endsWith() could not tell, as any text ends with an
    // empty one.
    QCOMPARE(reader.text().size(), (thing == SmallFile ? 28 : 0) + expected.size());
    QVERIFY2(reader.text().endsWith(expected), qPrintable(reader.text().right(200)));
    // One byte over the bound is allowed for: tail() too needs the byte before the last MaxBytes
    // to know whether they start on a new line.
    QVERIFY2(reader.bytesRead() <= LogReader::MaxBytes + 1, qPrintable(QString::number(reader.bytesRead())));
}

void tst_LogReader::readsOnlyWhatChanged_data()
{
    QTest::addColumn<int>("lines"); // in the file at the first look
    QTest::addColumn<Step>("step");
    QTest::addColumn<LogReader::Change>("change");
    QTest::addColumn<int>("mostBytesRead"); // by the second look

    const int few = 4 * line.size(); // a look that finds the file as it was
    const int full = int(LogReader::MaxBytes / line.size());
    QTest::newRow("nothing new") << 1000 << Nothing << LogReader::Unchanged << few;
    QTest::newRow("a line added") << 1000 << AddLine << LogReader::Appended << few;
    QTest::newRow("a line added to a log at the bound") << full << AddLine << LogReader::Appended << few;
    QTest::newRow("more than the bound added at once")
        << 1000 << AddPastTheBound << LogReader::Replaced << int(LogReader::MaxBytes) + 1 + few;
    QTest::newRow("emptied") << 1000 << Empty << LogReader::Replaced << few;
    QTest::newRow("emptied and written past where it was")
        << 1000 << EmptyAndWriteMore << LogReader::Replaced << 2000 * otherLine.size() + few;
    QTest::newRow("another file moved in its place")
        << 1000 << Replace << LogReader::Replaced << 1001 * line.size() + few;
    QTest::newRow("a pipe in its place") << 1000 << PipeInstead << LogReader::Replaced << 0;
    QTest::newRow("removed") << 1000 << Remove << LogReader::Replaced << 0;
    QTest::newRow("told it was emptied") << 1000 << Restart << LogReader::Replaced << 1000 * line.size() + few;
}

void tst_LogReader::readsOnlyWhatChanged()
{
    QFETCH(int, lines);
    QFETCH(Step, step);
    QFETCH(LogReader::Change, change);
    QFETCH(int, mostBytesRead);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bvp_log.txt"));
    write(path, line.repeated(lines));
    LogReader reader(path);
    QCOMPARE(reader.refresh(), LogReader::Replaced);
    QCOMPARE(reader.text(), tail(contents(path)));
    const QString before = reader.text();
    const qint64 firstLook = reader.bytesRead();

    switch (step) {
    case Nothing:
        break;
    case AddLine:
        write(path, line);
        break;
    case AddPastTheBound:
        write(path, otherLine.repeated(LogReader::MaxBytes / otherLine.size() + 10));
        break;
    case Empty:
        write(path, QByteArray(), QIODevice::Truncate);
        break;
    case EmptyAndWriteMore:
        write(path, otherLine.repeated(2000), QIODevice::Truncate);
        break;
    case Replace: {
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        write(other, line.repeated(lines + 1));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        break;
    }
    case PipeInstead:
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Remove:
        QVERIFY(QFile::remove(path));
        break;
    case Restart:
        reader.restart();
        break;
    }

    QCOMPARE(reader.refresh(), change);
    QVERIFY2(reader.bytesRead() - firstLook <= mostBytesRead,
             qPrintable(QString::number(reader.bytesRead() - firstLook)));
    const bool regular = step != PipeInstead && step != Remove;
    QCOMPARE(reader.text(), regular ? tail(contents(path)) : QString());
    switch (change) {
    case LogReader::Unchanged:
        QCOMPARE(reader.text(), before);
        break;
    case LogReader::Appended:
        // What the pane holds, brought up to date with the change alone.
        QCOMPARE((before + reader.added()).mid(reader.trimmed()), reader.text());
        break;
    case LogReader::Replaced:
        QCOMPARE(reader.added(), reader.text());
        break;
    }
}

// Only a QCoreApplication is made, so this test needs no display.
QTEST_GUILESS_MAIN(tst_LogReader)
#include "tst_logreader.moc"
