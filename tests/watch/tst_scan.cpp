// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"

#include <hostcontrol.h>

#include <QtTest/QtTest>

#include <limits>

// QtTest keeps the cells of a data table as QVariant, so a list of fields can be a column type
// once the meta-type system knows it. This has to stand at namespace scope, ahead of the addColumn
// and QFETCH that name the type.
Q_DECLARE_METATYPE(QList<KelvoField>)

namespace {
// Which reminder the plugin gave, by the notification the user saw.
QString reminderGiven(const PluginFixture &host)
{
    // Reads the first notification and ignores later ones, so callers set up a single contact that
    // can be reminded. The match is on the end of the text, which leaves the contact's name in
    // front free.
    const QList<StandIn::Call> notes = host.calls("notify");
    if (notes.isEmpty())
        return "none";
    const QString text = notes.first().value("text").toString();
    if (text.endsWith(" ma za 14 dni urodziny !"))
        return "14";
    if (text.endsWith(" ma za 7 dni urodziny !"))
        return "7";
    // The text holds a non-ASCII letter, so it is decoded as UTF-8 explicitly instead of relying
    // on how QString converts a plain literal. The blank after the exclamation mark belongs to the
    // match; the two texts above end without one.
    if (text.endsWith(QString::fromUtf8(" ma dziś urodziny ! ")))
        return "today";
    // Handing back the whole text makes a failed QCOMPARE show what the user saw. It also differs
    // from "none", so ageFilter() counts it as a reminder.
    return "unexpected: " + text;
}
} // namespace

// One tick of the scan: which contact reaches which reminder, and when.
class tst_Scan : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus _data: the latter fills a table, then
    // the test runs once per row. Slots without such a partner run once. A renamed test must take
    // its _data slot along.
    void classification_data();
    void classification();
    void ageFilter_data();
    void ageFilter();
    void onlyTheBirthdayFieldCounts_data();
    void onlyTheBirthdayFieldCounts();
    void skipsInvalidEntriesAndLoggedOutAccounts();
    void resetRunsOnceADate();
    void aFortnight_data();
    void aFortnight();
    void resetOrder();
    void nothingHappensWhileNotLoaded_data();
    void nothingHappensWhileNotLoaded();
    void tickLinesForAContactWithoutReminder_data();
    void tickLinesForAContactWithoutReminder();
};

void tst_Scan::classification_data()
{
    // Cells are streamed into a row in the order the columns are added here, and QFETCH finds them
    // by name and type, so both must change together.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("reminder");

    // The rows step across the three days that count, with a neighbour on either side: 1 June + 14
    // is 15 June, + 7 is 8 June, + 0 is the day itself. A test for "within 14 days" instead of
    // "exactly 14" would fail at 13 and 8.
    const QDate june1(2026, 6, 1);
    QTest::newRow("15 days") << june1 << QDate(1990, 6, 16) << "none";
    QTest::newRow("14 days") << june1 << QDate(1990, 6, 15) << "14";
    QTest::newRow("13 days") << june1 << QDate(1990, 6, 14) << "none";
    QTest::newRow("8 days") << june1 << QDate(1990, 6, 9) << "none";
    QTest::newRow("7 days") << june1 << QDate(1990, 6, 8) << "7";
    QTest::newRow("6 days") << june1 << QDate(1990, 6, 7) << "none";
    QTest::newRow("1 day") << june1 << QDate(1990, 6, 2) << "none";
    QTest::newRow("today") << june1 << QDate(1990, 6, 1) << "today";
    QTest::newRow("yesterday") << june1 << QDate(1990, 5, 31) << "none";

    // Birthdays early in January are reminded in December.
    QTest::newRow("3 January, 14 days ahead") << QDate(2026, 12, 20) << QDate(2000, 1, 3) << "14";
    // 27 December + 7 runs over the year's end to 3 January, so the birthday to measure against is
    // the one in 2027, not the one already past in 2026.
    QTest::newRow("3 January, 7 days ahead") << QDate(2026, 12, 27) << QDate(2000, 1, 3) << "7";
    QTest::newRow("1 January, on the day") << QDate(2027, 1, 1) << QDate(2000, 1, 1) << "today";
    QTest::newRow("31 December, on the day") << QDate(2026, 12, 31) << QDate(1990, 12, 31) << "today";
    QTest::newRow("14 January from 31 December") << QDate(2026, 12, 31) << QDate(1990, 1, 14) << "14";

    // 29 February falls on 28 February in a common year.
    QTest::newRow("29 February, common year, 14 days") << QDate(2027, 2, 14) << QDate(2000, 2, 29) << "14";
    // 2027 has no 29 February, so the count aims at the 28th: 21 + 7 = 28.
    QTest::newRow("29 February, common year, 7 days") << QDate(2027, 2, 21) << QDate(2000, 2, 29) << "7";
    QTest::newRow("29 February, common year, 28th") << QDate(2027, 2, 28) << QDate(2000, 2, 29) << "today";
    // The birthday was already kept on the 28th, so 1 March must not bring a second one.
    QTest::newRow("29 February, common year, 1 March") << QDate(2027, 3, 1) << QDate(2000, 2, 29) << "none";
    // 2028 has the real date, so the 28th is merely the day before and the substitute day must not
    // be used.
    QTest::newRow("29 February, leap year, 28th") << QDate(2028, 2, 28) << QDate(2000, 2, 29) << "none";
    QTest::newRow("29 February, leap year, 29th") << QDate(2028, 2, 29) << QDate(2000, 2, 29) << "today";
    QTest::newRow("29 February, leap year, 14 days") << QDate(2028, 2, 15) << QDate(2000, 2, 29) << "14";
    // Someone really born on the 28th stays on the 28th in a leap year; the shift applies to the
    // 29th alone.
    QTest::newRow("28 February, leap year") << QDate(2028, 2, 28) << QDate(2000, 2, 28) << "today";

#if QT_VERSION >= 0x050000
    // Years at both ends of Qt 5's QDate: an age or a next year past an int.
    const int earliest = std::numeric_limits<int>::min();
    const int latest = std::numeric_limits<int>::max();
    // The age here is 2026 + 2147483648 = 2147485674, more than an int holds, yet the day still
    // matches.
    QTest::newRow("born in the earliest year, today") << june1 << QDate(earliest, 6, 1) << "today";
    QTest::newRow("born in the earliest year, 14 days") << june1 << QDate(earliest, 6, 15) << "14";
    // The year works out as 2026 - 2147483647 - 1 = -2147481622, which makes the age 2147483648,
    // the first value past the int's maximum. Subtracting in this order keeps the test's own
    // arithmetic within an int.
    QTest::newRow("an age one past the int's reach, 7 days") << june1 << QDate(2026 - latest - 1, 6, 8) << "7";
    // 25 December + 7 is 1 January of a year that an int can't hold, so stepping to the next
    // birthday by adding one to the year would overflow.
    QTest::newRow("the latest year, 7 days into the next") << QDate(latest, 12, 25) << QDate(2000, 1, 1) << "7";
    QTest::newRow("the latest year, born in the earliest")
        << QDate(latest, 12, 31) << QDate(earliest, 12, 31) << "today";
#endif
}

void tst_Scan::classification()
{
    QFETCH(QDate, today);
    QFETCH(QDate, birth);
    QFETCH(QString, reminder);

    PluginFixture host(today);
    // A minimum age of 0 lets all these contacts through the age filter, so a "none" is down to
    // the date.
    host.set("min_age", 0);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", birth);
    host.load();
    host.tick();
    QCOMPARE(reminderGiven(host), reminder);
}

void tst_Scan::ageFilter_data()
{
    // A minAge of -1 is a marker for "leave the setting alone", which lets a row test the default;
    // 0 and above are written to min_age.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("minAge");
    QTest::addColumn<bool>("passes");

    // The bound is inclusive: 2026 - 2016 = 10 passes a minimum of 10, and the next row fails the
    // same contact at 11.
    QTest::newRow("age equal to the minimum") << QDate(2026, 6, 1) << QDate(2016, 6, 1) << 10 << true;
    QTest::newRow("one year short") << QDate(2026, 6, 1) << QDate(2016, 6, 1) << 11 << false;
    // On 17 December the contact is still 9, but the birthday 14 days on is the tenth, and 2026 -
    // 2016 = 10 is what gets compared.
    QTest::newRow("born 31 December counts in calendar years")
        << QDate(2026, 12, 17) << QDate(2016, 12, 31) << 10 << true;
    // Born on 15 June 2019, so 14 days away and turning 7. In full years the contact is 6 on 1
    // June, which shows that the age at the coming birthday counts.
    QTest::newRow("default minimum of 7 passes a 7-year-old") << QDate(2026, 6, 1) << QDate(2019, 6, 15) << -1 << true;
    QTest::newRow("default minimum of 7 stops a 6-year-old") << QDate(2026, 6, 1) << QDate(2020, 6, 15) << -1 << false;
    // Reminded in December for January: the age is the one reached then.
    QTest::newRow("next year's birthday, age then") << QDate(2026, 12, 20) << QDate(2016, 1, 3) << 11 << true;
    // The birthday meant is 3 January 2027, so the age is 2027 - 2016 = 11. The row above would
    // fail if the current year were used, as that gives 10; this one makes sure that 11 isn't
    // rounded up to 12.
    QTest::newRow("next year's birthday, one short") << QDate(2026, 12, 20) << QDate(2016, 1, 3) << 12 << false;
    // 15 June is 14 days ahead, so the day alone would give a reminder. The age of 2026 - 2030 =
    // -4 is below even a minimum of 0 and stops it.
    QTest::newRow("born in the future") << QDate(2026, 6, 1) << QDate(2030, 6, 15) << 0 << false;
#if QT_VERSION >= 0x050000
    // The age is 2147485674. Wrapped to 32 bits it would be -2147481622, fall below 100 and lose
    // the reminder.
    QTest::newRow("an age past the int's reach passes the highest minimum")
        << QDate(2026, 6, 1) << QDate(std::numeric_limits<int>::min(), 6, 1) << 100 << true;
#endif
}

void tst_Scan::ageFilter()
{
    QFETCH(QDate, today);
    QFETCH(QDate, birth);
    QFETCH(int, minAge);
    QFETCH(bool, passes);

    PluginFixture host(today);
    if (minAge >= 0)
        host.set("min_age", minAge);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", birth);
    host.load();
    host.tick();
    // Rows differ in how far off the birthday is, so the check is whether a reminder came at all,
    // not which one.
    QCOMPARE(reminderGiven(host) != "none", passes);
}

void tst_Scan::onlyTheBirthdayFieldCounts_data()
{
    QTest::addColumn<QList<KelvoField>>("extra");
    QTest::addColumn<bool>("reminded");
    // The month and day are those of the test's date, so a field that is accepted leads to the
    // "today" reminder.
    const QDate birth(1990, 6, 1);
    QTest::newRow("exact id") << (QList<KelvoField>() << KelvoField::dateInfo("birthday", birth)) << true;
    QTest::newRow("capital letter") << (QList<KelvoField>() << KelvoField::dateInfo("Birthday", birth)) << false;
    QTest::newRow("trailing blank") << (QList<KelvoField>() << KelvoField::dateInfo("birthday ", birth)) << false;
    QTest::newRow("after other fields") << (QList<KelvoField>() << KelvoField::textInfo("city", "Kraków")
                                                                << KelvoField::dateInfo("birthday", birth))
                                        << true;
    // A null date must not end the search: the second field under the same id still has to be
    // reached.
    QTest::newRow("null date, then a real one")
        << (QList<KelvoField>() << KelvoField::dateInfo("birthday", QDate()) << KelvoField::dateInfo("birthday", birth))
        << true;
    QTest::newRow("null date only") << (QList<KelvoField>() << KelvoField::dateInfo("birthday", QDate())) << false;
    // The id is right and the text reads as a date, but a text field is not parsed into one.
    QTest::newRow("a text under the id") << (QList<KelvoField>() << KelvoField::textInfo("birthday", "1990-06-01"))
                                         << false;
    QTest::newRow("no fields") << QList<KelvoField>() << false;
}

void tst_Scan::onlyTheBirthdayFieldCounts()
{
    QFETCH(QList<KelvoField>, extra);
    QFETCH(bool, reminded);
    PluginFixture host(QDate(2026, 6, 1));
    // The contact is built from a spec, not from a name and a date, because the rows need full
    // control over its list of fields.
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    spec.extra = extra;
    host.addContact(host.addAccount("gg/1"), spec);
    host.load();
    host.tick();
    QCOMPARE(reminderGiven(host) == "today", reminded);
}

void tst_Scan::skipsInvalidEntriesAndLoggedOutAccounts()
{
    PluginFixture host(QDate(2026, 6, 1));
    const QDate birth(1990, 6, 1);
    // The last argument leaves the account logged out. The contact has a birthday today, so it
    // would be reminded if the scan went into that account.
    host.addContact(host.addAccount("gg/away", "gg", false), "1", "Away", birth);
    StandIn::ContactSpec invalid;
    invalid.id = "2";
    invalid.display = "Broken";
    invalid.valid = false;
    invalid.extra << KelvoField::dateInfo("birthday", birth);
    KelvoAccountConnection *online = host.addAccount("gg/on");
    // The invalid contact is added ahead of Basia on purpose: the log check at the end expects its
    // single line before the two lines of the valid one.
    host.addContact(online, invalid);
    host.addContact(online, "3", "Basia", birth);
    host.load();
    host.tick();
    const QList<StandIn::Call> notes = host.calls("notify");
    // All three contacts have their birthday today, so a single notification means that two were
    // skipped. The name check below then tells which one got through.
    QCOMPARE(notes.size(), 1);
    const QString text = notes.first().value("text").toString();
    QVERIFY2(text.startsWith("Basia "), qPrintable(text));
    host.unload();
    // The invalid entry is looked at, and skipped after its first line.
    const QStringList lines = host.logLines();
    const int walk = lines.indexOf("KAM - logged in account loop... \n");
    QCOMPARE(lines.mid(walk + 1, 3), (QStringList() << "KBC in KR loop \n"
                                                    << "KBC in KR loop \n"
                                                    << "Still inside KBC loop - Buddy is valid...\n"));
}

void tst_Scan::resetRunsOnceADate()
{
    PluginFixture host(QDate(2026, 6, 1));
    host.load();
    host.tick(3);
    host.setDate(QDate(2026, 6, 2));
    host.tick(2);
    host.unload();
    // Five ticks over two dates give two resets: the first tick after loading counts as a change
    // of date as well, and the repeats on the same date don't reset again.
    QCOMPARE(host.logLines().count("Detected changed date - cleared plugin db...\n"), 2);
    QCOMPARE(host.logLines().count("Timer Event()....\n"), 5);
}

void tst_Scan::aFortnight_data()
{
    // Each row lists the settings to switch on; all others keep their defaults.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("default settings") << QStringList();
    QTest::newRow("marking on") << (QStringList() << "chkb_bday");
    QTest::newRow("everything on") << (QStringList() << "chkb_bday"
                                                     << "chkb_grupa"
                                                     << "auto_send_wish");
}

// Fifteen days, a tick every few hours, with a home account always online
// and a work account online by day only: every reminder comes on its day,
// once, under the bare name, whatever the options, and each evening the
// roster shows that day's marks alone.
void tst_Scan::aFortnight()
{
    QFETCH(QStringList, options);
    const QDate first(2026, 12, 6);
    PluginFixture host(first);
    for (const QString &option : options)
        QVERIFY(host.set(option, true));
    const bool marking = options.contains("chkb_bday");
    KelvoAccountConnection *home = host.addAccount("gg/home");
    // The work account starts logged out, so the first night's ticks can't reach Bartek.
    KelvoAccountConnection *work = host.addAccount("xmpp/work", "xmpp", false);
    host.addContact(home, "1", "Ania", QDate(1990, 12, 20));
    host.addContact(work, "2", "Bartek", QDate(1985, 12, 20));
    host.addContact(home, "3", "Celina", QDate(2000, 12, 13));
    // Taken before loading, this is the roster with bare names, from which each evening's roster
    // is worked out and to which unloading must return.
    const QStringList given = host.roster();
    host.load();

    const QString today = QString::fromUtf8(" ma dziś urodziny ! ");
    // Keys are days counted from 6 December. Day 0 is 14 days before 20 December and 7 before 13
    // December; day 7 is 13 December; day 14 is 20 December. Bartek comes last because his account
    // logs in after the night's ticks have reminded the others.
    QMap<int, QStringList> expected;
    expected[0] = QStringList() << "Ania ma za 14 dni urodziny !"
                                << "Celina ma za 7 dni urodziny !"
                                << "Bartek ma za 14 dni urodziny !";
    expected[7] = QStringList() << "Ania ma za 7 dni urodziny !"
                                << "Celina" + today << "Bartek ma za 7 dni urodziny !";
    expected[14] = QStringList() << "Ania" + today << "Bartek" + today;
    // The order matters: the loop below picks a mark by index, 0 for 14 days, 1 for 7 days and 2
    // for the day itself.
    const QStringList marks = QStringList() << " * urodziny za 14 dni"
                                            << " * urodziny za 7 dni" << QString::fromUtf8(" * DZIŚ MA URODZINY");
    for (int day = 0; day <= 14; ++day) {
        host.setDate(first.addDays(day));
        // Dropping the earlier calls makes the notifications read below those of this day alone.
        host.clearCalls();
        host.tick(2); // the night
        // Logging in after the night's ticks checks that a contact who turns up late in the day is
        // still reminded, while the four ticks that follow must not repeat it.
        StandIn::logIn(work);
        host.tick(4); // the working day
        StandIn::logOut(work);
        host.tick(2); // the evening

        QStringList notified;
        for (const StandIn::Call &call : host.calls("notify")) {
            // Notifications starting with this word are not reminders, and the expected lists hold
            // reminders alone, so they are left out whatever the row's options.
            if (!call.value("text").toString().startsWith(QString::fromUtf8("Wysłano")))
                notified << call.value("text").toString();
        }
        // A day without an entry in the map yields an empty list, so a reminder on a wrong day
        // fails here, as does a repeated or missing one, or one whose name still carries a mark.
        QCOMPARE(notified, expected.value(day));
        // Starting from the bare roster every day means that a mark left over from an earlier day
        // shows up as a difference.
        QStringList evening = given;
        if (marking) {
            for (int i = 0; i < evening.size(); ++i) {
                // A roster entry reads like "gg/home/1=Ania"; the part after the first equals sign
                // is the name, "Ania".
                const QString name = evening.at(i).section('=', 1);
                for (const QString &note : expected.value(day)) {
                    // The blank after the name keeps it from matching a longer one. On day 7 "Ania
                    // ma za 7 dni urodziny !" has no "14" but has " 7 ", so index 1 is taken and
                    // the entry becomes "gg/home/1=Ania * urodziny za 7 dni".
                    if (note.startsWith(name + " "))
                        evening[i] += marks.at(note.contains("14") ? 0 : note.contains(" 7 ") ? 1 : 2);
                }
            }
        }
        QCOMPARE(host.roster(), evening);
    }
    // Day 14 ends with marks on Ania and Bartek when marking is on. With both accounts online,
    // unloading has to take these off and leave no custom entries behind.
    StandIn::logIn(work);
    host.unload();
    QCOMPARE(host.roster(), given);
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Scan::resetOrder()
{
    // Yesterday's 7-day reminder left a mark and a group entry; the first
    // tick of today takes both off, entries first, before looking at anyone.
    PluginFixture host(QDate(2026, 6, 1));
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    host.set("min_age", 0);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    // 8 June is 7 days from 1 June but 6 from 2 June. The second tick therefore gives no new
    // reminder, and the calls recorded for it come from the reset alone.
    host.addContact(account, "1", "Ania", QDate(1990, 6, 8));
    host.load();
    host.tick();
    host.setDate(QDate(2026, 6, 2));
    // Forgets the calls of loading and of the first tick, so that events() below holds nothing but
    // the second tick's.
    host.clearCalls();
    host.tick();
    QCOMPARE(host.events(), (QStringList() << "removeCustom"
                                           << "rename"));
    QCOMPARE(host.calls("rename").first().value("display").toString(), QString("Ania"));
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");

    host.unload();
    const QStringList lines = host.logLines();
    // Two ticks were logged, and the last one is the reset under test. Lines added by unloading
    // come after it and lie outside the compared stretch.
    const int tick = lines.lastIndexOf("Timer Event()....\n");
    QVERIFY(tick >= 0);
    // The texts must match the plugin's log to the letter, odd spellings included. The
    // changed-date line follows the three clearing steps, and the account loop starts after it,
    // which proves that the reset is finished before a contact is looked at.
    const QStringList expected = QStringList() << "Timer Event()....\n"
                                               << "Got Kelvo Roster and KAM instance.... \n"
                                               << "Clear_grupy()\n"
                                               << "KBC loop by owner \n"
                                               << "Clearing all changes made by plugin.... \n"
                                               << "Kelvo Roster Kelvo Account Manager..\n"
                                               << "KAM loop.\n"
                                               << "KB loop \n"
                                               << "Found bdy7 modofication.. clearing ... \n"
                                               << "Cleared.\n"
                                               << "ClearBDB()\n"
                                               << "DB not empty - clearing ...\n"
                                               << "Detected changed date - cleared plugin db...\n"
                                               << "KAM - logged in account loop... \n";
    QCOMPARE(lines.mid(tick, expected.size()), expected);
}

void tst_Scan::nothingHappensWhileNotLoaded_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("never loaded") << "never";
    QTest::newRow("after unload") << "unloaded";
    QTest::newRow("after app quitting") << "quit";
}

void tst_Scan::nothingHappensWhileNotLoaded()
{
    QFETCH(QString, state);
    PluginFixture host(QDate(2026, 6, 1));
    // Marking and automatic wishes are on and the birthday is today, so a tick that did get
    // through would have plenty to do and would show up in the checks.
    host.set("chkb_bday", true);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    if (state != "never") {
        host.load();
        state == "quit" ? host.quit() : host.unload();
    }
    // Log and roster are captured after unloading or quitting, so what those steps write or
    // restore doesn't count as a change.
    const QByteArray log = host.log();
    const QStringList roster = host.roster();
    host.clearCalls();
    // Both ways of setting off work are tried: ticks on the same date, and a tick after the date
    // has moved on, which would cause a reset in a loaded plugin.
    host.tick(3);
    host.setDate(QDate(2026, 6, 2));
    host.tick();
    QVERIFY(host.calls().isEmpty());
    QCOMPARE(host.roster(), roster);
    QCOMPARE(host.log(), log);
    // Before the first load there is no log to write to, and none is made.
    QCOMPARE(QFile::exists(host.directory() + "/bvp_log.txt"), state != "never");

    // The first tick after a later load scans again; the date seen at the
    // last scan is remembered, so only a new date resets.
    host.setDate(QDate(2026, 6, 1));
    host.load();
    // No tick ran while the plugin was loaded earlier, so the contact has not been reminded yet.
    // The date had to go back to 1 June for this, as on 2 June the birthday would be past.
    host.tick();
    QCOMPARE(reminderGiven(host), QString("today"));
}

void tst_Scan::tickLinesForAContactWithoutReminder_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QStringList>("fieldLines");
    // 1 September is 92 days away. The contact still passes the age check and the lookup before
    // the distance rules out a reminder, so those lines are expected, with nothing after them.
    QTest::newRow("a birthday months away")
        << QDate(1990, 9, 1)
        << (QStringList() << "detected birthday field\n"
                          << "bithday field is not null - further processing will occur \n"
                          << "got cur date \n"
                          << "got KelvoField \n"
                          << "Contact is within selcted age \n"
                          << "Checking if contact is in db ....\n"
                          << "Theres no such Contact in DB, user will be notified according to selected options \n"
                          << "Contact does not exist in DB \n");
    // A null date goes no further than its field's id.
    QTest::newRow("a birthday field holding a null date") << QDate() << (QStringList() << "detected birthday field\n");
}

void tst_Scan::tickLinesForAContactWithoutReminder()
{
    QFETCH(QDate, birth);
    QFETCH(QStringList, fieldLines);
    PluginFixture host(QDate(2026, 6, 1));
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    // The city comes first, so the birthday field is the second one visited.
    spec.extra << KelvoField::textInfo("city", "Gdańsk") << KelvoField::dateInfo("birthday", birth);
    host.addContact(host.addAccount("gg/1"), spec);
    host.load();
    host.tick();
    // The first tick of a date also logs the reset, so the second is the one compared. It still
    // reports the contact as not in the DB, which shows that a contact without a reminder isn't
    // recorded there.
    host.tick();
    host.unload();
    const QStringList lines = host.logLines();
    // "KF loop..." appears twice, once per field; the city adds nothing more, and the row's lines
    // belong to the birthday. Ending on the first line of unloading proves that the tick logged
    // nothing further.
    const QStringList expected = QStringList() << "Timer Event()....\n"
                                               << "Got Kelvo Roster and KAM instance.... \n"
                                               << "KAM - logged in account loop... \n"
                                               << "KBC in KR loop \n"
                                               << "Still inside KBC loop - Buddy is valid...\n"
                                               << "KF loop...\n"
                                               << "KF loop...\n"
                                               << fieldLines << "Unloading plugin started....\n";
    const int tick = lines.lastIndexOf("Timer Event()....\n");
    QVERIFY(tick >= 0);
    QCOMPARE(lines.mid(tick, expected.size()), expected);
}

// Supplies a main() that runs the slots under a QCoreApplication, so no display is needed. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_Scan)
#include "tst_scan.moc"
