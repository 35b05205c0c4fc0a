// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "qtcompat.h"
#include "usertexts.h"

#include <hostcontrol.h>

#include <kelvoroster.h>

#include <QtTest/QtTest>

namespace {
// The argument table for entries added by hand: a single value 0 under the empty key, the same
// content that tst_reminders expects from the plugin.
QHash<QString, KelvoArg> noArgs()
{
    QHash<QString, KelvoArg> args;
    args.insert("", KelvoArg(0));
    return args;
}

// The lines the log writes for each kind of mark found, spelled just as it writes them.
const QString f14 = "Found bdy14 modification .. clearing ...\n";
const QString f7 = "Found bdy7 modofication.. clearing ... \n";
const QString f0 = "Found bdy0 modification.. clearing ... \n";
const QString cleared = "Cleared.\n";
const QString mark14 = UserTexts::mark14();
const QString mark7 = UserTexts::mark7();
// This is the text of the birthday mark and not a date, unlike the constant of the same name in
// the other tests.
const QString today = UserTexts::markToday();
} // namespace

// Taking the plugin's marks off the names and its entries out of the groups.
class tst_Restoration : public QObject
{
    Q_OBJECT

private slots:
    void marksComeOff_data();
    void marksComeOff();
    void marksThatCloseUpComeOffInOneMoreRename_data();
    void marksThatCloseUpComeOffInOneMoreRename();
    void loggedOutAccountsKeepTheirMarks();
    void accountAwayAtTheReset_data();
    void accountAwayAtTheReset();
    void refusedRenameIsHarmless();
    void pluginEntriesGoOthersStay();
    void emptyRosterLogsOnlyHeadings();
    void resetAsksTheHostInItsOrder_data();
    void resetAsksTheHostInItsOrder();
};

// The last column lists the kinds found, in the order they are logged: 14 days, 7 days, today.
// That order does not follow the name.
void tst_Restoration::marksComeOff_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<QStringList>("found");

    const QString f14 = "Found bdy14 modification .. clearing ...\n";
    const QString f7 = "Found bdy7 modofication.. clearing ... \n";
    const QString f0 = "Found bdy0 modification.. clearing ... \n";
    QTest::newRow("14-day mark") << "Ania * urodziny za 14 dni"
                                 << "Ania" << (QStringList() << f14);
    QTest::newRow("7-day mark") << "Ania * urodziny za 7 dni"
                                << "Ania" << (QStringList() << f7);
    QTest::newRow("today mark") << QString::fromUtf8("Ania * DZIŚ MA URODZINY") << "Ania" << (QStringList() << f0);
    // The mark is matched whatever its capitals, and here that includes a letter outside ASCII.
    QTest::newRow("today mark, lower case")
        << QString::fromUtf8("Ania * dziś ma urodziny") << "Ania" << (QStringList() << f0);
    QTest::newRow("7-day mark, other capitals") << "Ania * URODZINY za 7 DNI"
                                                << "Ania" << (QStringList() << f7);
    // Both copies go in one step, so the kind is logged once and costs one rename.
    QTest::newRow("same mark twice") << "Ania * urodziny za 7 dni * urodziny za 7 dni"
                                     << "Ania" << (QStringList() << f7);
    QTest::newRow("14-day and 7-day marks") << "Ania * urodziny za 14 dni * urodziny za 7 dni"
                                            << "Ania" << (QStringList() << f14 << f7);
    // The name has the marks in the reverse order of the log lines, which shows that the search
    // goes by kind and not by position.
    QTest::newRow("all three kinds") << QString::fromUtf8(
        "Ania * DZIŚ MA URODZINY * urodziny za 7 dni * urodziny za 14 dni")
                                     << "Ania" << (QStringList() << f14 << f7 << f0);
    // A mark starts with its own blank, so taking it out leaves the single blank before the
    // bracket.
    QTest::newRow("inside the name") << "Ania * urodziny za 7 dni (praca)"
                                     << "Ania (praca)" << (QStringList() << f7);
    QTest::newRow("no mark") << "Ania"
                             << "Ania" << QStringList();
    QTest::newRow("non-Latin name") << QString::fromUtf8("Аня * urodziny za 14 dni") << QString::fromUtf8("Аня")
                                    << (QStringList() << f14);
}

void tst_Restoration::marksComeOff()
{
    QFETCH(QString, display);
    QFETCH(QString, restored);
    QFETCH(QStringList, found);

    PluginFixture host;
    host.addContact(host.addAccount("gg/1"), "1", display);
    // No tick runs between load and unload, so it is the unload that does the restoring.
    host.load();
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=" + restored);
    // These names hold no mark that appears only after another is removed, so there is one rename
    // for each kind found.
    QCOMPARE(host.calls("rename").size(), found.size());

    QStringList expected;
    for (const QString &line : found)
        expected << line << "Cleared.\n";
    const QStringList lines = host.logLines();
    const int entry = lines.indexOf("KB loop \n");
    // One line more than expected is compared. The heading of the next step in that place proves
    // that the restoration logged nothing further.
    QCOMPARE(lines.mid(entry + 1, expected.size() + 1), expected + (QStringList() << "ClearBDB()\n"));
}

// In these rows the number of renames equals the number of Cleared lines. In the first pass each
// kind found has its own rename, while the closing pass logs what it finds and renames once.
void tst_Restoration::marksThatCloseUpComeOffInOneMoreRename_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<int>("renames");
    QTest::addColumn<QStringList>("lines");

    // Names whose marks do not close up: a rename for each kind found.
    QTest::newRow("no mark") << "Ania"
                             << "Ania" << 0 << QStringList();
    QTest::newRow("one mark") << "Ania" + mark7 << "Ania" << 1 << (QStringList() << f7 << cleared);
    QTest::newRow("14-day and 7-day marks")
        << "Ania" + mark14 + mark7 << "Ania" << 2 << (QStringList() << f14 << cleared << f7 << cleared);
    // Fifty copies of one kind still mean a single rename, as the host should not see a step for
    // each copy.
    QTest::newRow("the same mark many times")
        << "Ania" + mark14.repeated(50) << "Ania" << 1 << (QStringList() << f14 << cleared);
    QTest::newRow("the same mark 20,000 times, other text between")
        << QString("Ania" + mark7 + " ").repeated(20000) << QString("Ania ").repeated(20000) << 1
        << (QStringList() << f7 << cleared);
    // Taking the inner mark out joins 1 and 5 to 15 days, which is no mark of the plugin and
    // therefore stays in the name.
    QTest::newRow("what is left only looks like a mark")
        << "Ania * urodziny za 1" + mark14 + "5 dni"
        << "Ania * urodziny za 15 dni" << 1 << (QStringList() << f14 << cleared);
    // A mark of a later kind closes up one of an earlier kind.
    QTest::newRow("7-day mark closes up a 14-day one")
        << "Ania * urodziny za 1" + mark7 + "4 dni"
        << "Ania" << 2 << (QStringList() << f7 << cleared << f14 << cleared);
    // The 7-day kind is looked for before the today kind, while its text is still split. It
    // becomes whole only once the today mark is out, so the closing pass has to find it.
    QTest::newRow("today mark closes up a 7-day one")
        << "Ania * urodziny za" + today + " 7 dni"
        << "Ania" << 2 << (QStringList() << f0 << cleared << f7 << cleared);
    // The text that closes up is in capitals, so the closing pass must ignore case just as the
    // first one does.
    QTest::newRow("closing up in other capitals") << "Ania * URODZINY ZA 1" + mark7 + "4 DNI"
                                                  << "Ania" << 2 << (QStringList() << f7 << cleared << f14 << cleared);
    // With both today marks out, a whole 14-day and a whole 7-day mark remain. The closing pass
    // logs both but renames once, which makes two renames for three kinds.
    QTest::newRow("today mark closes up two kinds")
        << "Ania * urodziny za 1" + today + "4 dni * urodziny za" + today + " 7 dni (praca)"
        << "Ania (praca)" << 2 << (QStringList() << f0 << cleared << f14 << f7 << cleared);
    // Marks inside marks: one rename for the first pass, one for the rest.
    QTest::newRow("14-day marks nested three deep")
        << "Ania" + QString(" * urodziny za 1").repeated(3) + mark14 + QString("4 dni").repeated(3) << "Ania" << 2
        << (QStringList() << f14 << cleared << f14 << cleared);
    // Taking out the 14-day mark completes a 7-day one, which the same pass still reaches.
    // Removing that completes another 14-day mark, whose turn in the pass is over, so a third
    // rename follows.
    QTest::newRow("one pass takes out what closes up of a later kind")
        << "Ania * urodziny za 1 * urodziny za" + mark14 + " 7 dni4 dni"
        << "Ania" << 3 << (QStringList() << f14 << cleared << f7 << cleared << f14 << cleared);
    // The first pass removes the innermost 7-day mark. The closing pass then takes out the 14-day
    // mark this completes and the 7-day mark that one completes in turn, both in one rename.
    QTest::newRow("7-day mark in a 14-day one in a 7-day one")
        << "Ania * urodziny za * urodziny za 1" + mark7 + "4 dni 7 dni"
        << "Ania" << 2 << (QStringList() << f7 << cleared << f14 << f7 << cleared);
    // Each layer becomes a mark only when the one inside it is gone. A rename for each layer would
    // come to 4001, while two are expected.
    const int k = 4000;
    QTest::newRow("crafted from 14-day marks, 4,000 deep")
        << "X" + QString(" * urodziny za 1").repeated(k) + mark14 + QString("4 dni").repeated(k) << "X" << 2
        << (QStringList() << f14 << cleared << f14 << cleared);
    QTest::newRow("crafted from today marks, 4,000 deep")
        << "X" + QString::fromUtf8(" * dziś ma").repeated(k) + today + QString(" urodziny").repeated(k) << "X" << 2
        << (QStringList() << f0 << cleared << f0 << cleared);
}

// Taking marks out of a name can close up new ones from what was around
// them; the name still ends with no mark, after a bounded number of renames.
void tst_Restoration::marksThatCloseUpComeOffInOneMoreRename()
{
    QFETCH(QString, display);
    QFETCH(QString, restored);
    QFETCH(int, renames);
    QFETCH(QStringList, lines);

    PluginFixture host;
    host.addContact(host.addAccount("gg/1"), "1", display);
    host.load();
    // The clock runs over the unload alone, so building the long names and loading are not
    // counted.
    QElapsedTimer timer;
    timer.start();
    host.unload();
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=" + restored);
    QCOMPARE(host.calls("rename").size(), renames);
    const QStringList logged = host.logLines();
    const int entry = logged.indexOf("KB loop \n");
    // Takes exactly the lines between the contact loop's heading and the next step, so an extra
    // line fails the comparison as surely as a missing one.
    QCOMPARE(logged.mid(entry + 1, logged.indexOf("ClearBDB()\n", entry) - entry - 1), lines);
    // Only a hang; one rename per mark would show in the count above.
    QVERIFY2(elapsed < 60000, qPrintable(QString("%1 ms").arg(elapsed)));
}

// An account that is logged out is passed over by the restoration, and the mark stays on its
// roster until a reset finds the account logged in.
void tst_Restoration::loggedOutAccountsKeepTheirMarks()
{
    PluginFixture host;
    KelvoAccountConnection *away = host.addAccount("gg/away", "gg", false);
    host.addContact(away, "1", "Ania * urodziny za 7 dni");
    host.load();
    host.unload();
    QVERIFY(host.calls("rename").isEmpty());
    // Its next restoration while logged in takes the mark off.
    away->setLoggedIn(true);
    host.load();
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/away/1=Ania");
}

// The first column says what happens between the marking and the last login. An empty text and
// "back" leave the account logged in; firstSight tells whether the tick after the login must clean
// it.
void tst_Restoration::accountAwayAtTheReset_data()
{
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("firstSight");
    const QString marked = "gg/work/1=Ania" + mark14;
    // A day later the birthday is 13 days off, so the old mark comes off and no new one is due.
    QTest::newRow("logged out over midnight") << "midnight"
                                              << "gg/work/1=Ania" << true;
    // The date stays the same and the register starts empty, so the cleaned contact is due again
    // and ends up with the same mark.
    QTest::newRow("logged out over an unload") << "unload" << marked << true;
    QTest::newRow("logged out over quitting") << "quit" << marked << true;
    // No reset happened in between, so the mark is still valid and must not be touched.
    QTest::newRow("out and in again the same day") << "same day" << marked << false;
    QTest::newRow("logged in over midnight") << ""
                                             << "gg/work/1=Ania" << false;
    // A date that moves backwards is a new date too. On 31 May the birthday is 15 days away, so
    // the name stays plain after the reset.
    QTest::newRow("logged in, the clock put back a day") << "back"
                                                         << "gg/work/1=Ania" << false;
}

// A work account is logged out at every reset: the first tick that finds it
// logged in again takes what an earlier day left off its roster before it
// does anything else with it, and only then marks it anew.
void tst_Restoration::accountAwayAtTheReset()
{
    QFETCH(QString, away);
    QFETCH(QString, shown);
    QFETCH(bool, firstSight);
    const QDate day(2026, 6, 1);
    PluginFixture host(day);
    host.set("chkb_bday", true);
    KelvoAccountConnection *work = host.addAccount("gg/work");
    // Born on 15 June 1996, which is 14 days after the day of the test and earns the contact its
    // 14-day mark.
    host.addContact(work, "1", "Ania", day.addDays(14).addYears(-30));
    // A second account stays logged in throughout, so the resets still have an account to go
    // through while the first is away.
    host.addContact(host.addAccount("gg/home"), "2", "Basia");
    host.load();
    host.tick();
    QCOMPARE(host.roster().first(), "gg/work/1=Ania" + mark14);

    if (!away.isEmpty() && away != "back")
        StandIn::logOut(work);
    if (away == "midnight" || away.isEmpty() || away == "back") {
        host.setDate(day.addDays(away == "back" ? -1 : 1));
        host.tick();
    } else if (away == "same day") {
        host.tick();
    } else {
        // Both ways of ending the plugin are followed by a fresh load on the same date.
        away == "quit" ? host.quit() : host.unload();
        host.load();
    }
    StandIn::logIn(work);
    host.clearCalls();
    host.tick();
    QCOMPARE(host.roster(), (QStringList() << shown << "gg/home/2=Basia"));
    // One rename takes the old mark off at first sight and a second puts a new one on if it is
    // still due: one for the midnight row, two for unload and quitting, none for the others.
    QCOMPARE(host.calls("rename").size(), (firstSight ? 1 : 0) + (shown.endsWith(mark14) && firstSight ? 1 : 0));

    const QStringList lines = host.logLines();
    // The last such heading belongs to the tick just run, so the lines after it show what that
    // tick did first.
    const int tick = lines.lastIndexOf("Got Kelvo Roster and KAM instance.... \n");
    const QStringList cleaning = QStringList() << "Clearing all changes made by plugin.... \n"
                                               << "Kelvo Roster Kelvo Account Manager..\n"
                                               << "KAM loop.\n"
                                               << "KB loop \n"
                                               << f14 << cleared;
    // At first sight six cleaning lines must come before the heading of the account walk, seven in
    // all. Otherwise the walk's heading follows at once.
    QCOMPARE(lines.mid(tick + 1, firstSight ? 7 : 1),
             (firstSight ? cleaning : QStringList()) + (QStringList() << "KAM - logged in account loop... \n"));
    // Seen once: the ticks after it leave the account alone.
    host.clearCalls();
    host.tick(2);
    QVERIFY(host.calls("rename").isEmpty());
}

// The contact that refuses comes first in the roster, so the second shows that a refusal does not
// stop the restoration of the others.
void tst_Restoration::refusedRenameIsHarmless()
{
    PluginFixture host;
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania * urodziny za 7 dni";
    spec.renamable = false;
    spec.valid = false; // restored whether or not it is a usable contact
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.addContact(account, spec);
    host.addContact(account, "2", "Basia * urodziny za 14 dni");
    host.load();
    host.unload();
    const QList<StandIn::Call> renames = host.calls("rename");
    // Exactly one attempt for each contact: the refused rename is not tried again.
    QCOMPARE(renames.size(), 2);
    QCOMPARE(renames.at(0).value("result").toBool(), false);
    QCOMPARE(renames.at(1).value("result").toBool(), true);
    QCOMPARE(host.roster(), (QStringList() << "gg/1/1=Ania * urodziny za 7 dni"
                                           << "gg/1/2=Basia"));
}

void tst_Restoration::pluginEntriesGoOthersStay()
{
    PluginFixture host;
    KelvoRoster *roster = KelvoRoster::getInstance();
    // The entries are put straight into the roster before the plugin is loaded, so it can
    // recognise its own only by the owner field. The fourth argument is that owner.
    roster->addCustom("Ania", "G14", "", "bonavo", noArgs(), "", "", "");
    roster->addCustom("Basia", "Friends", "", "other", noArgs(), "", "", "");
    roster->addCustom("Celina", "G7", "", "bonavo", noArgs(), "", "", "");
    roster->addCustom("Dorota", "Old group", "", "bonavo", noArgs(), "", "", "");
    // Forgets the calls made while filling the roster, so that the record begins with the load.
    host.clearCalls();
    host.load();
    host.unload();
    QStringList removed;
    for (const StandIn::Call &call : host.calls("removeCustom"))
        removed << call.value("display").toString() + "@" + call.value("group").toString();
    // Entries go in the order they were added and whatever their group, as long as the owner
    // matches.
    QCOMPARE(removed, (QStringList() << "Ania@G14"
                                     << "Celina@G7"
                                     << "Dorota@Old group"));
    QCOMPARE(StandIn::customs().size(), 1);
    QCOMPARE(StandIn::customs().first().getDisplay(), QString("Basia"));
    // The line is logged for each entry of the plugin and not for the one that belongs to another
    // owner.
    QCOMPARE(host.logLines().count("KBC loop by owner \n"), 3);
}

void tst_Restoration::emptyRosterLogsOnlyHeadings()
{
    PluginFixture host;
    host.load();
    host.unload();
    const QStringList lines = host.logLines();
    const int start = lines.indexOf("Unloading plugin started....\n");
    // The slice runs to the end of the log, so the headings must be the whole of it: no account,
    // contact or entry line, and nothing after logging has stopped.
    QCOMPARE(lines.mid(start + 1), (QStringList() << "Clear_grupy()\n"
                                                  << "Clearing all changes made by plugin.... \n"
                                                  << "Kelvo Roster Kelvo Account Manager..\n"
                                                  << "ClearBDB()\n"
                                                  << "Plugin ready for unload - LOGGING STOPPED. \n"));
}

// The first column names the step the fixture performs, the second the line that step opens its
// log with, which the test uses to find the place.
void tst_Restoration::resetAsksTheHostInItsOrder_data()
{
    QTest::addColumn<QString>("reset");
    QTest::addColumn<QString>("opening");
    QTest::newRow("unload") << "unload"
                            << "Unloading plugin started....\n";
    QTest::newRow("quitting") << "quit"
                              << "Kelvo closing ... preparing for plugin unload..\n";
    QTest::newRow("a new date") << "tick"
                                << "Timer Event()....\n";
}

// The restoration takes both singletons and writes its lines before it asks
// for the logged-in accounts: the entries first, then the marks.
void tst_Restoration::resetAsksTheHostInItsOrder()
{
    QFETCH(QString, reset);
    QFETCH(QString, opening);
    PluginFixture host(QDate(2026, 6, 1));
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    // On 1 June this birthday is 7 days away, so the tick leaves one mark and one group entry for
    // the reset to undo.
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 8));
    host.load();
    host.tick();
    // The new date makes the tick row a reset. The birthday is then 6 days away, so that tick adds
    // no mark of its own and its single rename is the restoration's.
    host.setDate(QDate(2026, 6, 2));

    // Queries to the host are recorded only around the step under test; the record is emptied just
    // before it, so the list holds the questions of this one reset.
    StandIn::Record::instance().setQueriesKept(true);
    host.clearCalls();
    host.step(reset);
    StandIn::Record::instance().setQueriesKept(false);
    QStringList asked = host.events();
    const QStringList kinds = QStringList() << "rosterInstance"
                                            << "accountManagerInstance"
                                            << "getLoggedInAccounts"
                                            << "removeCustom"
                                            << "rename";
    // Runs backwards because removing an item shifts those behind it, which have already been
    // looked at.
    for (int i = asked.size() - 1; i >= 0; --i) {
        if (!kinds.contains(asked.at(i)))
            asked.removeAt(i);
    }
    // The roster is asked for twice: once to remove the plugin's entries, and again with the
    // account manager to take the marks off.
    const QStringList restoration = QStringList() << "rosterInstance"
                                                  << "removeCustom"
                                                  << "rosterInstance"
                                                  << "accountManagerInstance"
                                                  << "getLoggedInAccounts"
                                                  << "rename";
    // A tick takes the two singletons first, and asks for the accounts again
    // for its walk.
    const QStringList expected = reset == "tick" ? (QStringList() << "rosterInstance"
                                                                  << "accountManagerInstance")
                                                       + restoration + (QStringList() << "getLoggedInAccounts")
                                                 : restoration;
    QCOMPARE(asked, expected);

    // Where the log stands when the accounts are asked for: a quit from
    // inside that call closes the log there.
    host.setDate(QDate(2026, 6, 1));
    host.load();
    // Marks the contact again on its 7-day date, so that the second reset also has an entry to
    // remove.
    host.tick();
    host.setDate(QDate(2026, 6, 3));
    host.actInside("getLoggedInAccounts", 1, QStringList() << "quit");
    host.step(reset);
    QStringList lines = host.logLines();
    // The first reset since the load, the one the quit came inside.
    const int loaded = lines.lastIndexOf("plugin loaded successfully\n");
    // The quit row needs the first opening after the load, because the quit made inside the call
    // writes the same line again. The tick row needs the last one, because the earlier tick has
    // written it too.
    lines = lines.mid(reset == "tick" ? lines.lastIndexOf(opening) : lines.indexOf(opening, loaded));
    const QStringList before = QStringList() << "Clear_grupy()\n"
                                             << "KBC loop by owner \n"
                                             << "Clearing all changes made by plugin.... \n"
                                             << "Kelvo Roster Kelvo Account Manager..\n"
                                             << "Kelvo closing ... preparing for plugin unload..\n";
    // Skips the opening line, and for a tick also the line it logs before it starts to clear. The
    // quit's own line directly after the headings proves that they were written before the
    // accounts were asked for.
    QCOMPARE(lines.mid(reset == "tick" ? 2 : 1, before.size()), before);
}

// Runs the tests without a GUI application; the moc output included after it is needed because the
// Q_OBJECT class is declared here and not in a header.
QTEST_GUILESS_MAIN(tst_Restoration)
#include "tst_restoration.moc"
