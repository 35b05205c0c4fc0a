// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "killedchild.h"
#include "messagecatcher.h"
#include "nametrap.h"
#include "pluginfixture.h"
#include "projectversion.h"

#include <hostcontrol.h>

#include <kelvoprotocol.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>

namespace {
// First line of a freshly opened log in its on-disk form, for comparison with the raw bytes of
// host.log().
const QByteArray banner = PluginFixture::stored(ProjectVersion::logStarted);
// Spelled out here as 4,194,304 bytes and not taken from the plugin, so changing the bound there
// does not move the limit tested here.
const qint64 maxLogSize = 4 * 1024 * 1024;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with the user's notes fails
    // instead of passing by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads, ticks over a contact with a birthday today and unloads, and returns
// whether the plugin still did its work: the log is no part of it.
bool remindsWithoutWarnings(PluginFixture &host)
{
    // 1 June has to be the fixture's current day; otherwise no notify call comes and the result is
    // false.
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    // Created before load() and read after unload(), so a warning from any of the three calls
    // counts.
    const MessageCatcher warnings;
    const bool loaded = host.load();
    host.tick();
    host.unload();
    return loaded && host.calls("notify").size() == 1 && warnings.count() == 0;
}

// Leaves the plugin loaded on purpose: with an unload here, the closing of the log could account
// for the lines found in the file afterwards.
void loadAndTick(PluginFixture &host)
{
    host.load();
    host.tick();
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
    void readOnlyFileStaysAsItIs();
    void linesReachTheSystemAtTheEndOfEachCall_data();
    void linesReachTheSystemAtTheEndOfEachCall();
    void killedHostKeepsTheLogOfItsLastTick();
};

void tst_Log::loadCreatesLog()
{
    PluginFixture host;
    // Without this check a file that was there beforehand could pass for the one load() creates.
    QVERIFY(!QFile::exists(host.directory() + "/bvp_log.txt"));
    host.load();
    host.unload();
    QVERIFY2(host.log().startsWith(banner), host.log().left(200).constData());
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
    // Two empty logs would be equal as well. A count of one rules that out, and also a log that
    // was appended to, which would hold two banners.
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
    host.quit(); // writes into the closed log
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
        QVERIFY2(size <= maxLogSize, qPrintable(QString("tick %1: %2 bytes").arg(i).arg(size)));
    }
    host.unload();
    QVERIFY(emptied);
    const QByteArray text = host.log();
    QVERIFY2(text.size() <= maxLogSize, qPrintable(QString("%1 bytes").arg(text.size())));
    // Emptied between whole lines: the file starts with a complete line of
    // the scan and ends with the closing line.
    QVERIFY(!text.startsWith(banner));
    const QString first = host.logLines().value(0);
    QVERIFY2((QStringList() << "KBC in KR loop \n"
                            << "Still inside KBC loop - Buddy is valid...\n"
                            << "KF loop...\n"
                            << "detected birthday field\n"
                            << "bithday field is not null - further processing will occur \n"
                            << "got cur date \n"
                            << "got KelvoField \n"
                            << "Contact is within selcted age \n"
                            << "Checking if contact is in db ....\n"
                            << "Theres no such Contact in DB, user will be notified according to selected options \n"
                            << "Contact does not exist in DB \n"
                            << "Timer Event()....\n"
                            << "Got Kelvo Roster and KAM instance.... \n"
                            << "KAM - logged in account loop... \n")
                 .contains(first),
             qPrintable(first));
    QVERIFY2(text.endsWith(PluginFixture::stored("Plugin ready for unload - LOGGING STOPPED. \n")),
             text.right(200).constData());
}

void tst_Log::libraryUnloadClosesLogAndLeavesRoster()
{
    // The messenger unloads the library without unloadPlugin(): the plugin
    // object is destroyed silently and without touching the roster, and the
    // log, which outlives it, is closed with everything written so far.
    PluginFixture host(QDate(2026, 6, 1));
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    host.load();
    host.tick();
    // Forgets the calls made by load and tick, so that whatever is recorded afterwards comes from
    // unloading the library.
    host.clearCalls();
    host.unloadLibrary();
    QVERIFY(host.calls().isEmpty());
    // The entry still carries the birthday text after the plugin object is gone. The log likewise
    // ends with the tick's last line, not with the closing line an ordinary unload writes.
    QCOMPARE(host.roster(), QStringList() << QString::fromUtf8("gg/1/1=Ania * DZIŚ MA URODZINY"));
    QVERIFY2(host.log().endsWith(PluginFixture::stored("Contact added to DB, user will not be notified again today\n")),
             host.log().right(200).constData());
}

// There is no row for a hard link without a target, since a hard link can only be made to a file
// that exists.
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
    // The target lies outside the host's directory, as a file of the user's would.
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
    NameKind shownAtTheName = NothingThere;
    QByteArray why;
    // makeLink() also reports which kind the name should show. That is confirmed before the plugin
    // runs and again afterwards, so a link that was replaced or removed is noticed too.
    const LinkResult made = makeLink(target, name, hardLink, &shownAtTheName, &why);
    // SkipSingle leaves out the current row alone; the hard link row still runs for an account
    // that may not make symbolic links.
    if (made == LinkNotAllowed)
        QSKIP("this account may not make symbolic links", SkipSingle);
    QVERIFY2(made == LinkMade, why.constData());
    QCOMPARE(kindAt(name), shownAtTheName);

    QVERIFY(remindsWithoutWarnings(host));
    // For the dangling link this is the main check: opening the name for writing through the link
    // would create the target.
    QCOMPARE(QFile::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(contentOf(target), notes);
    QCOMPARE(kindAt(name), shownAtTheName);
}

void tst_Log::otherThanAFileAtTheNameIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    // An index, not Qt's foreach, which Qt 4 built by GCC 9 or later runs
    // for the first kind only.
    const QStringList kinds = NameTrap::kinds();
    for (int i = 0; i < kinds.size(); ++i)
        QTest::newRow(qPrintable(kinds.at(i))) << kinds.at(i);
    QTest::newRow("directory") << "directory";
}

// None of them may hold up the messenger's thread or take the log's lines.
void tst_Log::otherThanAFileAtTheNameIsRefused()
{
    QFETCH(QString, kind);
    PluginFixture host;
    const QString name = host.directory() + "/bvp_log.txt";
    NameTrap trap;
    if (kind == "directory") {
        QVERIFY(QDir(host.directory()).mkdir("bvp_log.txt"));
    } else {
        QByteArray why;
        QVERIFY2(trap.lay(kind, name, &why), why.constData());
    }
    // Taken after the trap is laid and before the plugin loads, so the later comparison shows
    // whether the plugin replaced or removed what it found.
    const NameKind before = kindAt(name);

    QVERIFY(remindsWithoutWarnings(host));
    QCOMPARE(kindAt(name), before);
    QCOMPARE(trap.readAtTheOtherEnd(), qint64(0)); // no writer came, nothing was written
}

// A log the user made read-only (mode 0444; the read-only attribute on
// Windows) leaves the log off, for a messenger run as root or as
// administrator too, which the system would let write it.
void tst_Log::readOnlyFileStaysAsItIs()
{
    PluginFixture host;
    const QString name = host.directory() + "/bvp_log.txt";
    const QByteArray earlier = banner + PluginFixture::stored("Plugin ready for unload - LOGGING STOPPED. \n");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QVERIFY(QFile::setPermissions(name, readable));

    QVERIFY(remindsWithoutWarnings(host));
    QCOMPARE(contentOf(name), earlier);
    QCOMPARE(int(QFile::permissions(name) & writable), 0);
    // Taken away with the folder on every system.
    QFile::setPermissions(name, readable | QFile::WriteOwner);
}

void tst_Log::linesReachTheSystemAtTheEndOfEachCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("loadPlugin") << "load" << PluginFixture::stored("plugin loaded successfully\n");
    QTest::newRow("a tick") << "tick"
                            << PluginFixture::stored("Contact added to DB, user will not be notified again today\n");
    QTest::newRow("a tick that hands nobody on")
        << "idle tick" << PluginFixture::stored("Contact does not exist in DB \n");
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
    // With the date at 1 June 2026, a birthday on 1 September keeps the idle tick from handing
    // anybody on, while 1 June makes the contact due in the other rows.
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, call == "idle tick" ? 9 : 6, 1));
    host.load();
    // Matches both "tick" and "idle tick". The "load" row does nothing more, as load() is itself
    // the call under test.
    if (call.endsWith("tick"))
        host.tick(call == "idle tick" ? 2 : 1);
    if (call == "protocol") {
        QList<KelvoArg> args;
        args << KelvoArg(QString("irc")) << KelvoArg(StandIn::registerProtocol("irc"));
        StandIn::emitSignal(StandIn::CoreId, "protocol_loaded", args);
    }
    // Read while the plugin is still loaded and its log open, so the lines must have been handed
    // over by the end of the call, not by closing.
    const QByteArray onDisk = host.log();
    QVERIFY2(onDisk.startsWith(banner), onDisk.left(200).constData());
    QVERIFY2(onDisk.endsWith(lastLine), onDisk.right(200).constData());
    host.unload();
    // Unloading may add lines but must leave those already on disk as they were, neither rewritten
    // nor emptied.
    QVERIFY(host.log().startsWith(onDisk));
}

void tst_Log::killedHostKeepsTheLogOfItsLastTick()
{
    PluginFixture host(QDate(2026, 6, 1));
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    QByteArray why;
    QVERIFY2(KilledChild::run(host, &loadAndTick, "killedHostKeepsTheLogOfItsLastTick", &why), why.constData());
    const QStringList lines = host.logLines();
    QCOMPARE(lines.value(0), QString(ProjectVersion::logStarted));
    QVERIFY2(lines.contains("Timer Event()....\n"), qPrintable(lines.join(QString())));
    QCOMPARE(lines.value(lines.size() - 1), QString("Contact added to DB, user will not be notified again today\n"));
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
