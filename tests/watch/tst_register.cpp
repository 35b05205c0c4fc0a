// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"

#include <QtTest/QtTest>

#include <initializer_list>

namespace {
const QDate today(2026, 6, 1);
const QDate born(1990, 6, 1);

// Display names of the contacts notified, tick by tick ("-" for none).
QStringList notifiedPerTick(PluginFixture &host, int ticks)
{
    QStringList result;
    for (int i = 0; i < ticks; ++i) {
        host.clearCalls();
        host.tick();
        const QList<StandIn::Call> notes = host.calls("notify");
        result << (notes.isEmpty() ? QString("-") : notes.first().value("text").toString().section(' ', 0, 0));
    }
    return result;
}

// What one tick does that the host can see: its calls and its log lines.
QStringList workOfATick(PluginFixture &host)
{
    host.clearCalls();
    const int before = host.logLines().size();
    host.tick();
    return host.events() + host.logLines().mid(before);
}
} // namespace

// The register of contacts handled today: keyed by display name.
class tst_Register : public QObject
{
    Q_OBJECT

private slots:
    void keyedByExactDisplayName_data();
    void keyedByExactDisplayName();
    void renamedByTheHostAfterItsTurn_data();
    void renamedByTheHostAfterItsTurn();
    void entryIsTheNameAfterMarking_data();
    void entryIsTheNameAfterMarking();
    void lookupLines();
    void aTickDoesTheSameWhateverTheRegisterHolds();
    void idsThatJoinAlikeAreTwoContacts_data();
    void idsThatJoinAlikeAreTwoContacts();
};

void tst_Register::keyedByExactDisplayName_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameAccount");
    QTest::addColumn<bool>("withIds");
    QTest::addColumn<QStringList>("notified");
    QTest::newRow("namesake, same account") << "Ania" << true << true
                                            << (QStringList() << "Ania"
                                                              << "-"
                                                              << "-");
    QTest::newRow("namesake, other account") << "Ania" << false << true
                                             << (QStringList() << "Ania"
                                                               << "-"
                                                               << "-");
    QTest::newRow("differs only in case") << "ANIA" << true << true
                                          << (QStringList() << "Ania"
                                                            << "ANIA"
                                                            << "-");
    QTest::newRow("trailing blank") << "Ania " << false << true
                                    << (QStringList() << "Ania"
                                                      << "Ania"
                                                      << "-");
    // An empty id names no one: such contacts are told apart by name alone.
    QTest::newRow("two contacts without an id") << "Basia" << true << false
                                                << (QStringList() << "Ania"
                                                                  << "Basia"
                                                                  << "-");
}

void tst_Register::keyedByExactDisplayName()
{
    QFETCH(QString, second);
    QFETCH(bool, sameAccount);
    QFETCH(bool, withIds);
    QFETCH(QStringList, notified);
    PluginFixture host(today);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.addContact(account, withIds ? "1" : "", "Ania", born);
    host.addContact(sameAccount ? account : host.addAccount("xmpp/2", "xmpp"), withIds ? "2" : "", second, born);
    host.load();
    QCOMPARE(notifiedPerTick(host, 3), notified);
}

void tst_Register::renamedByTheHostAfterItsTurn_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("options");
    QTest::addColumn<QStringList>("renames");
    // The advance reminders keep their contact by its key as the birthday
    // itself does.
    for (int days : {0, 7, 14}) {
        const QString birthday = days == 0 ? QString(", birthday today") : QString(", birthday in %1 days").arg(days);
        QTest::newRow(qPrintable("marking off" + birthday)) << days << false << (QStringList() << "Anna");
        QTest::newRow(qPrintable("its mark renamed away" + birthday)) << days << true << (QStringList() << "Anna");
        QTest::newRow(qPrintable("server updates over the day" + birthday)) << days << true
                                                                            << (QStringList() << "Ania"
                                                                                              << "Anna"
                                                                                              << "Anna Nowak");
        QTest::newRow(qPrintable("back to the name it had" + birthday)) << days << false
                                                                        << (QStringList() << "Anna"
                                                                                          << "Ania");
    }
}

// The register knows a contact by its account and id as well as by its
// name: a name the host gives it later does not make it someone new.
void tst_Register::renamedByTheHostAfterItsTurn()
{
    QFETCH(int, days);
    QFETCH(bool, options);
    QFETCH(QStringList, renames);
    PluginFixture host(today);
    host.set("chkb_bday", options);
    host.set("chkb_grupa", options);
    const KelvoBuddy ania = host.addContact(host.addAccount("gg/1"), "1", "Ania", born.addDays(days));
    host.load();
    QStringList notified = notifiedPerTick(host, 1);
    for (const QString &name : renames) {
        StandIn::setDisplay(ania, name);
        notified += notifiedPerTick(host, 2);
    }
    QStringList expected = QStringList() << "Ania";
    while (expected.size() < notified.size())
        expected << "-";
    QCOMPARE(notified, expected);
    QCOMPARE(notified.size(), 1 + 2 * renames.size());
    QCOMPARE(StandIn::customs().size(), options ? 1 : 0);
}

void tst_Register::entryIsTheNameAfterMarking_data()
{
    QTest::addColumn<bool>("marking");
    QTest::addColumn<bool>("renamable");
    QTest::newRow("marking off") << false << true;
    QTest::newRow("marked name") << true << true;
    QTest::newRow("host refuses the mark") << true << false;
}

void tst_Register::entryIsTheNameAfterMarking()
{
    QFETCH(bool, marking);
    QFETCH(bool, renamable);
    PluginFixture host(today);
    host.set("chkb_bday", marking);
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    spec.renamable = renamable;
    spec.extra << KelvoField::dateInfo("birthday", born);
    host.addContact(host.addAccount("gg/1"), spec);
    host.load();
    // Whatever name the contact shows after its turn, it is not handled again.
    QCOMPARE(notifiedPerTick(host, 4), (QStringList() << "Ania"
                                                      << "-"
                                                      << "-"
                                                      << "-"));
}

void tst_Register::lookupLines()
{
    PluginFixture host(today);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", born);
    host.load();
    host.tick(2);
    host.unload();
    const QStringList lines = host.logLines();
    const int first = lines.indexOf("Checking if contact is in db ....\n");
    QCOMPARE(lines.value(first + 1),
             QString("Theres no such Contact in DB, user will be notified according to selected options \n"));
    const int second = lines.indexOf("Checking if contact is in db ....\n", first + 1);
    QCOMPARE(lines.value(second + 1), QString("Contact is in DB - theres no need to notify user, already notified \n"));
    // Unload empties a register that holds an entry.
    const int clearing = lines.lastIndexOf("ClearBDB()\n");
    QVERIFY(clearing >= 0);
    QCOMPARE(lines.mid(clearing, 2), (QStringList() << "ClearBDB()\n"
                                                    << "DB not empty - clearing ...\n"));
}

// A busy birthday day on a big roster fills the register; the ticks that
// follow do no more for it. What a lookup costs inside the index is counted
// by tst_nameindex; the time a tick takes is the benchmark's.
void tst_Register::aTickDoesTheSameWhateverTheRegisterHolds()
{
    PluginFixture host(today);
    KelvoAccountConnection *walked = host.addAccount("gg/1");
    host.load();
    // A contact with its birthday today that comes online before every tick,
    // as the previous one goes, fills the register a name a tick.
    const int registered = 4000;
    KelvoAccountConnection *filling = nullptr;
    for (int i = 0; i < registered; ++i) {
        if (filling)
            filling->setLoggedIn(false);
        filling = host.addAccount(QString("gg/r%1").arg(i));
        host.addContact(filling, "r", QString("r%1").arg(i, 5, 10, QLatin1Char('0')), born);
        host.tick();
    }
    QCOMPARE(host.calls("notify").size(), registered);
    filling->setLoggedIn(false);
    // Names as long as the register's and none of them in it, each looked up
    // at every tick.
    for (int i = 0; i < 500; ++i)
        host.addContact(walked, QString::number(i), QString("w%1").arg(i, 5, 10, QLatin1Char('0')), QDate(1990, 9, 1));

    const QStringList full = workOfATick(host);
    host.unload();
    QVERIFY2(host.logLines().contains("DB not empty - clearing ...\n"), host.log().right(300).constData());
    host.load();
    const QStringList empty = workOfATick(host);
    QCOMPARE(full.count("Checking if contact is in db ....\n"), 500);
    QCOMPARE(full, empty);
}

void tst_Register::idsThatJoinAlikeAreTwoContacts_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("a/1 with 23, a/12 with 3") << (QStringList() << "a/1"
                                                                << "23")
                                              << (QStringList() << "a/12"
                                                                << "3");
    QTest::newRow("ids that hold the joint") << (QStringList() << "a:"
                                                               << "b")
                                             << (QStringList() << "a"
                                                               << ":b");
    QTest::newRow("ids that hold a length") << (QStringList() << "2:a"
                                                              << "bc")
                                            << (QStringList() << "2:ab"
                                                              << "c");
}

// Two contacts whose account id and contact id put together make one text
// are two contacts: each is reminded and wished.
void tst_Register::idsThatJoinAlikeAreTwoContacts()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount(first.at(0)), first.at(1), "Ania", born);
    host.addContact(host.addAccount(second.at(0)), second.at(1), "Basia", born);
    host.load();
    host.tick(3);
    QStringList wished;
    for (const StandIn::Call &call : host.calls("sendMessage"))
        wished << call.value("account").toString() + " " + call.value("to").toString();
    QCOMPARE(wished, (QStringList() << first.join(" ") << second.join(" ")));
    QCOMPARE(host.calls("notify").size(), 4);
}

QTEST_GUILESS_MAIN(tst_Register)
#include "tst_register.moc"
