#include <logreader.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>

using KelvoDesk::LogReader;

// The log pane's reader: whatever lies at the log's path, it reads a bounded
// part of a regular file and never waits.
class tst_LogReader : public QObject
{
    Q_OBJECT

private slots:
    void readsABoundedTailOfARegularFile_data();
    void readsABoundedTailOfARegularFile();
};

namespace {
enum Thing { SmallFile, BigFile, Pipe, Zeros, Missing };

const QByteArray line("Timer Event - Scan Started\n"); // 27 bytes
}
Q_DECLARE_METATYPE(Thing)

void tst_LogReader::readsABoundedTailOfARegularFile_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<int>("lines"); // whole lines of `line` read
    QTest::newRow("a small log, whole") << SmallFile << 3;
    // 4 MiB hold 155344 lines and a part of one more, which is left out.
    QTest::newRow("a log past 4 MiB, its last lines") << BigFile << 155344;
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
    case BigFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("First line of an older load\n");
        for (int i = thing == SmallFile ? 3 : 200000; i > 0; --i)
            file.write(line);
        break;
    }
    case Pipe:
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
    QCOMPARE(reader.text().size(), (thing == SmallFile ? 28 : 0) + expected.size());
    QVERIFY(reader.text().endsWith(expected));
    QVERIFY(reader.text().size() <= LogReader::MaxBytes);
}

QTEST_GUILESS_MAIN(tst_LogReader)
#include "tst_logreader.moc"
