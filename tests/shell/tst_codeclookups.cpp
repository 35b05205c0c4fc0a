// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "qtcorecodec.h"

#include <hostcontrol.h>

#include <QtTest/QtTest>

// How often the plugin looks the Windows-1250 codec up: once where it
// starts a piece of work that decodes Polish texts (the settings fields,
// the load, the reminder of the contact a tick hands on, each clean-up of
// the marks), and it hands the codec on from there. A profile of a year's
// forecast over 2,000 contacts showed the lookup a fifth of the time when
// every text looked it up anew. The program exports its own
// QTextCodec::codecForName(), which counts and asks QtCore's, and the
// plugin library calls it.

namespace {

int lookups = 0;

const QDate today(2026, 6, 1);

} // namespace

QTextCodec *QTextCodec::codecForName(const QByteArray &name)
{
    if (name.toLower() == "windows-1250")
        ++lookups;
    return qtCoreCodecForName(name);
}

class tst_CodecLookups : public QObject
{
    Q_OBJECT

private slots:
    void lookedUpOncePerPieceOfWork_data();
    void lookedUpOncePerPieceOfWork();
};

void tst_CodecLookups::lookedUpOncePerPieceOfWork_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<int>("expected");
    QTest::newRow("the settings fields at library load") << "library" << 1;
    QTest::newRow("a load that makes the groups") << "load" << 1;
    // The day's clean-up, then the reminder of the contact handed on, its
    // notifications, wish, mark and group entry.
    QTest::newRow("the day's first tick over two accounts, nobody due") << "idle" << 1;
    QTest::newRow("a birthday with everything on, on the second account") << "birthday" << 2;
    QTest::newRow("a 7-day reminder with everything on") << "advance" << 2;
    // The clean-up of the account found logged in.
    QTest::newRow("an account logged in after the day's clean-up") << "first sight" << 1;
    QTest::newRow("an unload") << "unload" << 1;
}

void tst_CodecLookups::lookedUpOncePerPieceOfWork()
{
    QFETCH(QString, story);
    QFETCH(int, expected);
    lookups = 0;
    PluginFixture host(today);
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    if (story == "library") {
        QCOMPARE(lookups, expected);
        return;
    }
    QVERIFY(host.set("chkb_grupa", true));
    QVERIFY(host.set("chkb_bday", true));
    QVERIFY(host.set("auto_send_wish", true));
    KelvoAccountConnection *first = host.addAccount("gg/1");
    KelvoAccountConnection *second = host.addAccount("xmpp/2", "xmpp", story != "first sight");
    host.addContact(first, "1", "Ola", today.addDays(story == "advance" ? 7 : 100).addYears(-30));
    host.addContact(second, "2", "Ewa", today.addDays(story == "birthday" ? 0 : 100).addYears(-30));
    if (story != "load")
        host.load();
    if (story == "first sight" || story == "unload")
        host.tick();
    if (story == "first sight")
        StandIn::logIn(second);

    lookups = 0;
    if (story == "load")
        host.load();
    else if (story == "unload")
        host.unload();
    else
        host.tick();
    QCOMPARE(lookups, expected);
    if (story == "birthday")
        QCOMPARE(host.calls("sendMessage").size(), 1);
    if (story == "advance")
        QCOMPARE(host.calls("addCustom").size(), 1);
}

QTEST_GUILESS_MAIN(tst_CodecLookups)
#include "tst_codeclookups.moc"
