// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "heldfile.h"
#include "pluginfixture.h"
#include "projectversion.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

// bvp_log.txt belongs to one process at a time, and the plugin lets it go
// whenever its log closes, the library's own end included. Two messengers
// on one folder are in tst_twomessengers.

namespace {
const QByteArray banner = PluginFixture::stored(ProjectVersion::logStarted);

QString logPath(const PluginFixture &host)
{
    return QDir(host.directory()).filePath("bvp_log.txt");
}
} // namespace

class tst_LogOwner : public QObject
{
    Q_OBJECT

private slots:
    void logIsLetGo_data();
    void logIsLetGo();
    void secondLoadKeepsOneDescriptor();
};

void tst_LogOwner::logIsLetGo_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("unload") << "unload";
    QTest::newRow("quit") << "quit";
    QTest::newRow("library freed without an unload") << "free";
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
    host.step(end);
    QVERIFY(!isHeldForWriting(path));
    QByteArray why;
    QVERIFY2(isLetGo(path, &why), why.constData());
}

void tst_LogOwner::secondLoadKeepsOneDescriptor()
{
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    host.load();
    host.load();
    const QString path = logPath(host);
    QVERIFY2(host.log().startsWith(banner), host.log().left(200).constData());
    QVERIFY(isHeldForWriting(path));
    QByteArray why;
    QVERIFY2(isHeldOnce(path, &why), why.constData());
    host.unload();
    QVERIFY(!isHeldForWriting(path));
    QVERIFY2(isLetGo(path, &why), why.constData());
}

QTEST_GUILESS_MAIN(tst_LogOwner)
#include "tst_logowner.moc"
