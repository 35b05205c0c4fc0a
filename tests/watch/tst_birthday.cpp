// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "usertexts.h"

#include <hostcontrol.h>

#include <kelvoaccountmanager.h>

#include <QtTest/QtTest>

namespace {
// The tests run on fixed dates, never on the real one. Someone born on this date turns 36 today,
// so the birthday branch is reached without any wait.
const QDate today(2026, 6, 1);
const QDate born(1990, 6, 1);
const QString todayMark = UserTexts::markToday();
const QString todayGroup = UserTexts::groupToday();

// Takes one field from each recorded call of a kind, in the order of the calls. Comparing the
// whole list therefore checks how many calls there were and their order as well as their texts.
QStringList texts(const PluginFixture &host, const QString &ev, const QString &key)
{
    QStringList result;
    for (const StandIn::Call &call : host.calls(ev))
        result << call.value(key).toString();
    return result;
}

// The log lines of the latest birthday handled, first and last line included: with start = 4 and
// end = 15 it returns 12 lines. The search for the start runs from the back, so after a reload the
// later round is taken. If either line is missing the list is empty and the comparison fails. The
// tests call host.unload() before they read the log this way.
QStringList branchLines(const PluginFixture &host)
{
    const QStringList lines = host.logLines();
    const int start = lines.lastIndexOf("Contact has birthday today \n");
    const int end = lines.indexOf("Contact added to DB, user will not be notified again today\n", start);
    return start < 0 || end < 0 ? QStringList() : lines.mid(start, end - start + 1);
}
} // namespace

// The birthday itself: notification, wish, mark, group entry.
class tst_Birthday : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared and feeds each one from the slot of the same
    // name with "_data", once per row. Every run builds its own PluginFixture, so no row depends
    // on what another left in the host.
    void everythingOn();
    void everythingOff();
    void wishText_data();
    void wishText();
    void oneWishADateWhateverTheClock_data();
    void oneWishADateWhateverTheClock();
    void oneWishPerContactADay_data();
    void oneWishPerContactADay();
    void sameIdOnTwoAccountsGetsTwoWishes();
    void contactsToldApartAreWishedEach_data();
    void contactsToldApartAreWishedEach();
    void accountWithoutProtocol();
    void settingsReadInOrder_data();
    void settingsReadInOrder();
    void aDaysStory();
};

void tst_Birthday::everythingOn()
{
    PluginFixture host(today);
    // Set before load(): the groups are made only if this is on by then, as everythingOff() shows.
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "5678", "Ania", born);
    host.load();
    // Drops what loading recorded, so the list below holds only what the ticks caused.
    host.clearCalls();
    // The first tick does all the work; the second is there to show that nothing is repeated.
    host.tick(2);

    // The whole list is compared, so one call too many fails too. The first "notify" is the
    // reminder, the second tells that the wish was sent.
    QCOMPARE(host.events(), (QStringList() << "notify"
                                           << "sendMessage"
                                           << "notify"
                                           << "rename"
                                           << "addCustom"));
    QCOMPARE(texts(host, "notify", "text"), (QStringList() << QString::fromUtf8("Ania ma dziś urodziny ! ")
                                                           << QString::fromUtf8("Wysłano życzenia do Ania")));
    const StandIn::Call message = host.calls("sendMessage").first();
    // Compares every field with its name and position, so a field added or moved in the recorded
    // call fails the test.
    QCOMPARE(message.fields,
             (QList<QPair<QString, QVariant>>() << qMakePair(QString("account"), QVariant(QString("gg/1")))
                                                << qMakePair(QString("to"), QVariant(QString("5678")))
                                                << qMakePair(QString("text"), QVariant(UserTexts::defaultWish()))
                                                << qMakePair(QString("text4"), QVariant(QString("Kelvo")))
                                                << qMakePair(QString("text5"), QVariant(QString()))));
    // Only the roster name carries the mark. The group entry shows the plain name, although it is
    // added after the rename.
    QCOMPARE(texts(host, "rename", "display"), QStringList() << "Ania" + todayMark);
    QCOMPARE(texts(host, "addCustom", "display"), QStringList() << "Ania");
    QCOMPARE(texts(host, "addCustom", "group"), QStringList() << todayGroup);
    QCOMPARE(host.roster(), QStringList() << "gg/1/5678=Ania" + todayMark);

    host.unload();
    QCOMPARE(branchLines(host),
             (QStringList() << "Contact has birthday today \n"
                            << "Notification that Contact have birthday today sent \n"
                            << "Kelvo Filed read \n"
                            << "Auto Sending Wishes option selected \n"
                            << "Wishes sent....\n"
                            << "Notufication about sent wishes sent \n"
                            << "Marking contact that have birthday today option selected \n"
                            << "Contact that have birthday today marked on roster \n"
                            << "Adding Contact that have birthday today to special group option selected \n"
                            << "Buddy is valid \n"
                            << "Contact that have birthday today added to special group \n"
                            << "Contact added to DB, user will not be notified again today\n"));
    // Unloading takes back both the mark and the group entry.
    QCOMPARE(host.roster(), QStringList() << "gg/1/5678=Ania");
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Birthday::everythingOff()
{
    PluginFixture host(today);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", born);
    host.load();
    // The branch reads the setting again at the tick, so the log below says the option is
    // selected. The group was not made at load, though, so no "addCustom" follows and the "Buddy
    // is valid" line is absent.
    host.set("chkb_grupa", true); // too late for the groups
    host.clearCalls();
    host.tick(2);
    // With every option off the reminder itself still comes, and only once in two ticks.
    QCOMPARE(host.events(), QStringList() << "notify");
    host.unload();
    QCOMPARE(branchLines(host),
             (QStringList() << "Contact has birthday today \n"
                            << "Notification that Contact have birthday today sent \n"
                            << "Kelvo Filed read \n"
                            << "Adding Contact that have birthday today to special group option selected \n"
                            << "Contact added to DB, user will not be notified again today\n"));
}

void tst_Birthday::wishText_data()
{
    QTest::addColumn<bool>("autoSend");
    QTest::addColumn<QString>("wish");
    QTest::addColumn<bool>("sent");
    QTest::newRow("not sent unless asked") << false << "Sto lat!" << false;
    // The "%1", the tags, the line break and the tab must all arrive unchanged: the text is
    // neither used as a format nor escaped or trimmed.
    QTest::newRow("sent as typed") << true << QString::fromUtf8("Sto lat, %1! <b>Ż</b>\n\tNajlepszego") << true;
    // Sending is on here, so it is the empty text alone that stops the wish.
    QTest::newRow("empty text is no wish") << true << "" << false;
    // Blanks are not trimmed to an empty text, so they count as a wish.
    QTest::newRow("blanks sent as typed") << true << "  " << true;
}

void tst_Birthday::wishText()
{
    QFETCH(bool, autoSend);
    QFETCH(QString, wish);
    QFETCH(bool, sent);
    PluginFixture host(today);
    host.set("auto_send_wish", autoSend);
    host.set("msg_wish", wish);
    // The mark is switched on so that something follows the wish: the "rename" checked below
    // proves that the branch goes on whether or not a wish was sent.
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", born);
    host.load();
    host.clearCalls();
    host.tick();
    QCOMPARE(texts(host, "sendMessage", "text"), sent ? (QStringList() << wish) : QStringList());
    // No wish, no word of one: the rest of the day's branch as with sending off.
    QCOMPARE(texts(host, "notify", "text"),
             (QStringList() << QString::fromUtf8("Ania ma dziś urodziny ! "))
                 + (sent ? (QStringList() << QString::fromUtf8("Wysłano życzenia do Ania")) : QStringList()));
    QCOMPARE(host.events().last(), QString("rename"));
    host.unload();
    // Skips the two lines about the reminder and takes the next two. With no wish to send, the
    // marking line comes straight after the field is read, also when sending is on but the text is
    // empty.
    QCOMPARE(branchLines(host).mid(2, 2),
             (QStringList() << "Kelvo Filed read \n"
                            << (sent ? "Auto Sending Wishes option selected \n"
                                     : "Marking contact that have birthday today option selected \n")));
}

void tst_Birthday::oneWishADateWhateverTheClock_data()
{
    // The dates the clock shows, one after the other, with a reload of the
    // plugin where it says so.
    QTest::addColumn<QStringList>("dates");
    // The ids of the contacts wished, in the order the wishes go out: "1" is Ania, "2" is Basia.
    QTest::addColumn<QStringList>("wished");
    // Ania's birthday is on 1 June, Basia's on 2 June.
    QTest::newRow("forward only") << (QStringList() << "2026-06-01"
                                                    << "2026-06-02")
                                  << (QStringList() << "1"
                                                    << "2");
    // The second 1 June adds nothing: Ania keeps her one wish although another date came between.
    QTest::newRow("back across midnight") << (QStringList() << "2026-06-01"
                                                            << "2026-06-02"
                                                            << "2026-06-01")
                                          << (QStringList() << "1"
                                                            << "2");
    // Basia comes first because the clock starts on her day. Her wish is not repeated when 2 June
    // comes round again.
    QTest::newRow("a day ahead by mistake, put back, then that day again") << (QStringList() << "2026-06-02"
                                                                                             << "2026-06-01"
                                                                                             << "2026-06-02")
                                                                           << (QStringList() << "2"
                                                                                             << "1");
    // What was wished must outlast unloadPlugin() and loadPlugin(), not just a change of date.
    QTest::newRow("back across midnight, over a reload") << (QStringList() << "2026-06-01"
                                                                           << "reload"
                                                                           << "2026-06-02"
                                                                           << "reload"
                                                                           << "2026-06-01")
                                                         << (QStringList() << "1"
                                                                           << "2");
    // The year counts: 1 June 2027 and 1 June 2026 are two dates, so Ania gets a wish for each,
    // but none for the second visit to 2027.
    QTest::newRow("a year wrong after boot") << (QStringList() << "2027-06-01"
                                                               << "2026-06-01"
                                                               << "2027-06-01")
                                             << (QStringList() << "1"
                                                               << "1");
}

// The clock goes back: an NTP correction after boot, a date set wrong and
// put right. Each date's wishes still go out once for the library's life.
void tst_Birthday::oneWishADateWhateverTheClock()
{
    QFETCH(QStringList, dates);
    QFETCH(QStringList, wished);
    // The fixture starts on the first date of the row, so load() already sees it; the loop then
    // sets the same date again.
    PluginFixture host(QDate::fromString(dates.first(), Qt::ISODate));
    host.set("auto_send_wish", true);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.addContact(account, "1", "Ania", born);
    host.addContact(account, "2", "Basia", born.addDays(1));
    host.load();
    for (const QString &date : dates) {
        // Only the plugin is unloaded and loaded again. The library stays in memory throughout,
        // and with it what it remembers.
        if (date == "reload") {
            host.unload();
            host.load();
            continue;
        }
        host.setDate(QDate::fromString(date, Qt::ISODate));
        // One tick would do for the one contact whose birthday it is; the others would bring out a
        // repeated wish.
        host.tick(3);
    }
    // The record is not cleared on the way, so this covers the wishes of the whole run, over all
    // dates and reloads.
    QCOMPARE(texts(host, "sendMessage", "to"), wished);
    // Only the messages about sent wishes are counted, because a reload may bring the reminder
    // itself back.
    QCOMPARE(texts(host, "notify", "text").filter(QString::fromUtf8("Wysłano")).size(), wished.size());
}

void tst_Birthday::oneWishPerContactADay_data()
{
    QTest::addColumn<QString>("between");
    // Whether the reminder and the mark come again after the change. The wish must not come again
    // in any row.
    QTest::addColumn<bool>("remindedAgain");
    QTest::newRow("plugin reloaded") << "reload" << true;
    // Still in the register by its account and id.
    QTest::newRow("host renamed the contact") << "rename" << false;
    QTest::newRow("app quit, plugin loaded again") << "quit" << true;
    QTest::newRow("account made anew by the host") << "account" << false;
}

// The first tick reminds and wishes; then one thing changes in the host or the plugin, and three
// more ticks on the same day must send no second wish.
void tst_Birthday::oneWishPerContactADay()
{
    QFETCH(QString, between);
    QFETCH(bool, remindedAgain);
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.set("chkb_bday", true);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    // The contact is kept so that the "rename" row can change its name in the host.
    const KelvoBuddy ania = host.addContact(account, "1", "Ania", born);
    host.load();
    host.tick();
    if (between == "rename") {
        StandIn::setDisplay(ania, "Ania Nowak");
    } else if (between == "account") {
        // The same account and contact on a new connection object.
        account->setLoggedIn(false);
        // The id, name and birthday are the same as before, so only the objects are new; the
        // plugin must recognise the contact by more than its object.
        host.addContact(host.addAccount("gg/1"), "1", "Ania", born);
    } else {
        // Both ways of ending are followed by load() on the same library. "quit" sends only the
        // core's signal, without a call of unloadPlugin().
        between == "quit" ? host.quit() : host.unload();
        host.load();
    }
    // Removes the first wish and reminder, so whatever is recorded from here on came after the
    // change.
    host.clearCalls();
    host.tick(3);

    if (remindedAgain) {
        // Reminded again, but not wished again.
        QCOMPARE(host.events(), (QStringList() << "notify"
                                               << "rename"));
        QCOMPARE(texts(host, "notify", "text"), QStringList() << QString::fromUtf8("Ania ma dziś urodziny ! "));
        host.unload();
        // The line about sending is there, but "Wishes sent...." does not follow it: the plugin
        // gets as far as the wish and then holds it back.
        QCOMPARE(branchLines(host).mid(2, 3),
                 (QStringList() << "Kelvo Filed read \n"
                                << "Auto Sending Wishes option selected \n"
                                << "Marking contact that have birthday today option selected \n"));
    } else {
        // Not even a reminder or a new mark, in three ticks. Both branches end with unload(), so
        // the load() below starts from the same point.
        QVERIFY(host.events().isEmpty());
        host.unload();
    }

    // The next birthday is wished again.
    host.setDate(today.addYears(1));
    // Now it is 1 June 2027. Exactly one wish shows that the plugin holds back by date, not for
    // good.
    host.load();
    host.clearCalls();
    host.tick();
    QCOMPARE(host.calls("sendMessage").size(), 1);
}

void tst_Birthday::sameIdOnTwoAccountsGetsTwoWishes()
{
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", born);
    // The same contact id as on the first account, so only the account tells the two apart.
    host.addContact(host.addAccount("xmpp/2", "xmpp"), "1", "Ania X", born);
    host.load();
    host.tick(3);
    // One wish from each account, in the order the accounts were added, and no third in three
    // ticks.
    QCOMPARE(texts(host, "sendMessage", "account"), (QStringList() << "gg/1"
                                                                   << "xmpp/2"));
}

void tst_Birthday::contactsToldApartAreWishedEach_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("names");
    // With reload, the plugin is unloaded and loaded again on the same day after both wishes have
    // gone out.
    QTest::addColumn<bool>("reload");
    // Told apart by their names, as the register tells them apart.
    QTest::newRow("two contacts without an id on one account") << (QStringList() << ""
                                                                                 << "")
                                                               << (QStringList() << "Ania"
                                                                                 << "Ola")
                                                               << false;
    QTest::newRow("two contacts without an id, the plugin loaded again") << (QStringList() << ""
                                                                                           << "")
                                                                         << (QStringList() << "Ania"
                                                                                           << "Ola")
                                                                         << true;
    // Ids are compared exactly.
    QTest::newRow("ids that differ only in case") << (QStringList() << "ala"
                                                                    << "ALA")
                                                  << (QStringList() << "Ala"
                                                                    << "Ala Nowak")
                                                  << false;
}

// Two contacts of one account with a birthday today get a wish each, and
// no more, also when the plugin is loaded again that day.
void tst_Birthday::contactsToldApartAreWishedEach()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);
    QFETCH(bool, reload);
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.set("chkb_bday", true);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    for (int i = 0; i < ids.size(); ++i)
        host.addContact(account, ids.at(i), names.at(i), born);
    host.load();
    // Contacts are reminded one tick apart, so two contacts need two ticks and the third shows
    // that nothing more comes.
    host.tick(3);
    if (reload) {
        host.unload();
        host.load();
        // The reminders may come again here, but the checks below allow no further wish.
        host.tick(3);
    }
    // For contacts without an id this is a list of two empty strings, so it proves the number of
    // wishes but not whom they were for. The names checked next settle that.
    QCOMPARE(texts(host, "sendMessage", "to"), ids);
    const QString head = QString::fromUtf8("Wys\u0142ano \u017cyczenia do ");
    // The filter leaves out the reminders, which do not contain this text. What remains must name
    // each contact once, in order.
    QCOMPARE(texts(host, "notify", "text").filter(head), ((QStringList() << head + names.at(0) << head + names.at(1))));
}

void tst_Birthday::accountWithoutProtocol()
{
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.set("chkb_bday", true);
    // Its protocol is not there (yet).
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->addAccount("gone/1", "gone");
    // The account is logged in, so the absent protocol is the only thing in the way of the wish.
    account->setLoggedIn(true);
    host.addContact(account, "1", "Ania", born);
    host.load();
    host.clearCalls();
    host.tick();
    // The reminder and the mark do not depend on the protocol. There is no "sendMessage", and no
    // second "notify" claiming that a wish was sent.
    QCOMPARE(host.events(), (QStringList() << "notify"
                                           << "rename"));
    host.unload();
    // The plugin gets as far as the option to send and then goes on to the mark, without the line
    // "Wishes sent....".
    QCOMPARE(branchLines(host).mid(2, 3),
             (QStringList() << "Kelvo Filed read \n"
                            << "Auto Sending Wishes option selected \n"
                            << "Marking contact that have birthday today option selected \n"));

    // Not counted as wished: once its protocol is there, the wish goes out.
    StandIn::registerProtocol("gone");
    // Still the same day. Had the failed try been remembered as a wish, this reload would send
    // nothing.
    host.load();
    host.tick();
    // The record was not cleared since the first tick, so this also confirms that no wish went out
    // then.
    QCOMPARE(host.calls("sendMessage").size(), 1);
}

void tst_Birthday::settingsReadInOrder_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QStringList>("keys");
    // These three are read at a tick even when the contact's birthday is far off.
    const QStringList scan = QStringList() << "chkb_grupa"
                                           << "chkb_bday"
                                           << "min_age";
    // Only on the day itself are the two wish settings read, the text before the switch.
    QTest::newRow("the birthday") << born
                                  << scan
                                         + (QStringList() << "msg_wish"
                                                          << "auto_send_wish");
    // Born on 1 September, three months from today: neither 14 days, 7 days nor the day itself
    // applies, so reading ends after the first three.
    QTest::newRow("a birthday months away") << born.addMonths(3) << scan;
}

// Each setting is read from the messenger where it is wanted, in this order.
void tst_Birthday::settingsReadInOrder()
{
    QFETCH(QDate, birth);
    QFETCH(QStringList, keys);
    PluginFixture host(today);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", birth);
    host.load();
    // Queries are recorded only once this is on. It is switched on after load() and the record is
    // cleared, so settings read while loading do not count.
    StandIn::Record::instance().setQueriesKept(true);
    host.clearCalls();
    host.tick();
    // One contact and one tick, so each key is expected exactly once. Reading a setting twice, or
    // in another order, fails the test.
    QCOMPARE(texts(host, "getPluginPref", "id"), keys);
}

void tst_Birthday::aDaysStory()
{
    // From the morning to the next morning with everything on: three
    // contacts reminded one tick apart, nothing more all day, all of it gone
    // at midnight, and a clean roster at unload.
    const QDate day(2026, 12, 20);
    // Near the end of the year on purpose: 14 days on from 20 December is 3 January, so the count
    // has to cross into 2027.
    PluginFixture host(day);
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    host.set("auto_send_wish", true);
    // Darek turns 16 today and stays below this limit, so he gets no reminder, mark or wish. The
    // other three with a birthday are well over it.
    host.set("min_age", 18);
    KelvoAccountConnection *gg = host.addAccount("gg/1");
    KelvoAccountConnection *xmpp = host.addAccount("xmpp/2", "xmpp");
    host.addContact(gg, "1", "Ania", QDate(2000, 1, 3));       // 14 days, over the new year
    host.addContact(gg, "2", "Bartek", QDate(1995, 12, 27));   // 7 days
    host.addContact(xmpp, "3", "Celina", QDate(1980, 12, 20)); // today
    host.addContact(xmpp, "4", "Darek", QDate(2010, 12, 20));  // too young
    host.addContact(xmpp, "5", "Ela");                         // no birthday
    // The names before the plugin touches them; the roster must be back to exactly this after
    // midnight and after unloading.
    const QStringList given = host.roster();
    host.load();
    // 8640 ticks make a day at one tick every ten seconds. The work is done in the first few; the
    // rest must change nothing.
    host.tick(8640); // a day of ticks

    // One reminder for each contact in the order of the roster, whatever the number of days left,
    // and only Celina's is followed by a wish.
    QCOMPARE(texts(host, "notify", "text"),
             (QStringList() << "Ania ma za 14 dni urodziny !"
                            << "Bartek ma za 7 dni urodziny !" << QString::fromUtf8("Celina ma dziś urodziny ! ")
                            << QString::fromUtf8("Wysłano życzenia do Celina")));
    QCOMPARE(texts(host, "sendMessage", "to"), QStringList() << "3");
    // Each of the three has the mark of its own distance; Darek and Ela keep their plain names.
    QCOMPARE(host.roster(), (QStringList() << "gg/1/1=Ania * urodziny za 14 dni"
                                           << "gg/1/2=Bartek * urodziny za 7 dni"
                                           << "xmpp/2/3=Celina" + todayMark << "xmpp/2/4=Darek"
                                           << "xmpp/2/5=Ela"));
    // One group entry for each reminded contact.
    QCOMPARE(StandIn::customs().size(), 3);

    host.setDate(day.addDays(1));
    host.clearCalls();
    // A single tick on the new date must clear all three marks and entries. Nothing takes their
    // place: Ania is now 13 days away, Bartek 6, and Celina's day is over.
    host.tick();
    QCOMPARE(host.roster(), given);
    QVERIFY(StandIn::customs().isEmpty());
    QVERIFY(host.calls("notify").isEmpty());

    host.unload();
    // Unloading finds nothing left to take back and must not disturb the names already restored.
    QCOMPARE(host.roster(), given);
    QVERIFY(StandIn::customs().isEmpty());
    // The entries are gone, but the three groups themselves remain in the host after unloading.
    QCOMPARE(StandIn::groups().size(), 3);
}

// The tests need no windows, so a QCoreApplication is enough. The class with Q_OBJECT is defined
// in this source file, which is why its moc output is included at the end.
QTEST_GUILESS_MAIN(tst_Birthday)
#include "tst_birthday.moc"
