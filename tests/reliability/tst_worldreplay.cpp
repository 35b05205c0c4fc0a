// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <currentdirectory.h>
#include <script.h>
#include <promisechecker.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The fuzzer's seeds and every input it ever broke the plugin with, replayed
// through the plugin library of this build.
class tst_WorldReplay : public QObject
{
    Q_OBJECT

private slots:
    void keepsItsPromises_data();
    void keepsItsPromises();
};

// Makes one row per file, regressions before corpus and each folder sorted by name, so the order
// stays the same between runs. A row is named like "corpus/x", which tells a failing input's
// folder and file.
void tst_WorldReplay::keepsItsPromises_data()
{
    QTest::addColumn<QString>("path");
    const QStringList folders = QStringList() << QStringLiteral("regressions") << QStringLiteral("corpus");
    for (const QString &folder : folders) {
        const QDir dir(QStringLiteral(BONAVO_FUZZ_DIR "/") + folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            const QString row = folder + QLatin1Char('/') + name;
            QTest::newRow(qPrintable(row)) << dir.filePath(name);
        }
    }
}

void tst_WorldReplay::keepsItsPromises()
{
    QFETCH(QString, path);
    QFile file(path);
    // Opened without QIODevice::Text, so the script gets the input's bytes with no line-end
    // translation.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray input = file.readAll();

    // New for each row, so files one input leaves here can't affect the next. Declared outside the
    // block, it outlives both world and current, which are destroyed in that order.
    QTemporaryDir directory;
    QString failure;
    {
        const CurrentDirectory current(directory.path());
        Reliability::PromiseChecker world(QStringLiteral(BONAVO_PLUGIN_PATH), directory.path());
        failure = Reliability::runScript(world, input);
    }
    // An empty failure passes, since QString counts null and empty as equal; otherwise the
    // comparison prints the text.
    QCOMPARE(failure, QString());
}

QTEST_GUILESS_MAIN(tst_WorldReplay)
#include "tst_worldreplay.moc"
