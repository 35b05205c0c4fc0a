// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "usertexts.h"

#include <QtTest/QtTest>

namespace {
// The fixed date puts the birthdays on 8 and 15 June, with no end of month between.
const QDate today(2026, 6, 1);

// What one reminder distance is expected to show. In the log list, entries 0 and 1 belong to the
// notification, 2 and 3 to the mark on the name, 4 to 6 to the group and 7 to the register, and
// the tests pick lines by these positions.
struct Branch
{
    int days;
    QString tail;
    QString mark;
    QString group;
    QStringList log; // L1 to L8
};

// Anything but 14 gives the 7-day branch, so callers pass 14 or 7. The log texts are compared
// character for character, odd spellings included.
Branch branch(int days)
{
    if (days == 14) {
        return {14, " ma za 14 dni urodziny !", UserTexts::mark14(), UserTexts::group14(),
                QStringList() << "Contact has bithday for 14 days \n"
                              << "Notification sent that contact has bithday for 14 days \n"
                              << "Marking on roster option is selected..\n"
                              << "Contact marked on roster that it has birthdays for 14 days \n"
                              << "Adding Contacts that has bithday for 14 day to special group option is selected \n"
                              << "buddy is valid :) \n"
                              << "added contact that has birthday for 14 to special group on roster \n"
                              << "Contact added to DB - user will not be notified again, returning \n"};
    }
    return {7, " ma za 7 dni urodziny !", UserTexts::mark7(), UserTexts::group7(),
            QStringList() << "Contact has birthday for 7 days \n"
                          << "Notification sent that contact has birthday for 7 days \n"
                          << "Marking on roster that contact has birthday for 7 days option is selected \n"
                          << "Contact has been marked that it has birthday for 7 days \n"
                          << "Adding Contacts that have birthday for 7 days to special group option selected\n"
                          << "Buddy is valid \n"
                          << "Contact Added to group grouping contacts that have birtday for 7 days \n"
                          << "Contact added to DB, user will not be notified again today - returning function \n"};
}

// Moves the birthday into 1990 and keeps its month and day: 14 days ahead gives 15 June 1990. The
// day must exist in 1990, as it does for both distances.
QDate bornDaysAhead(int days)
{
    const QDate birthday = today.addDays(days);
    return QDate(1990, birthday.month(), birthday.day());
}

// The branch's lines: from the one after "Contact does not exist in DB".
QStringList branchLines(const PluginFixture &host, int count)
{
    // Starts after the first such line in the log. Without one, indexOf gives -1 and the slice
    // begins at the top of the log, which then fails the caller's comparison.
    const QStringList lines = host.logLines();
    return lines.mid(lines.indexOf("Contact does not exist in DB \n") + 1, count);
}

// A failed comparison here returns from this helper and marks the running test as failed, but the
// caller still goes on to its next line.
void checkNotification(const StandIn::Call &call, const QString &text)
{
    QCOMPARE(call.value("type").toString(), QString("info_notify"));
    QCOMPARE(call.value("title").toString(), QString("Bonavo Plugin"));
    QCOMPARE(call.value("text").toString(), text);
    QCOMPARE(call.value("text4").toString(), QString());
    QCOMPARE(call.value("text5").toString(), QString());
    QCOMPARE(call.value("action").toBool(), false);
    QCOMPARE(call.value("args").toInt(), 0);
}
} // namespace

// The 14-day and 7-day reminders.
class tst_Reminders : public QObject
{
    Q_OBJECT

private slots:
    void optionsOff_data();
    void optionsOff();
    void optionsOn_data();
    void optionsOn();
    void nameAlreadyMarked();
    void groupOptionCheckedAfterLoad();
    void oneContactPerTickInRosterOrder();
};

void tst_Reminders::optionsOff_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("14 days") << 14;
    QTest::newRow("7 days") << 7;
}

void tst_Reminders::optionsOff()
{
    QFETCH(int, days);
    const Branch b = branch(days);
    PluginFixture host(today);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", bornDaysAhead(days));
    host.load();
    // Dropping the calls made during loading leaves the ticks' own calls to be compared.
    host.clearCalls();
    // The first tick reminds; the two after it must find the contact in the register and do
    // nothing the host can see.
    host.tick(3);
    QCOMPARE(host.events(), QStringList() << "notify");
    checkNotification(host.calls("notify").first(), "Ania" + b.tail);
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    host.unload();
    // With both options off the branch writes entries 0, 1 and 7. The heading of the second tick
    // as fourth line proves that nothing was logged in between.
    QCOMPARE(branchLines(host, 4), (QStringList() << b.log[0] << b.log[1] << b.log[7] << "Timer Event()....\n"));
    // The register keeps the contact from the following ticks.
    QCOMPARE(host.logLines().count("Contact is in DB - theres no need to notify user, already notified \n"), 2);
}

void tst_Reminders::optionsOn_data()
{
    optionsOff_data();
}

void tst_Reminders::optionsOn()
{
    QFETCH(int, days);
    const Branch b = branch(days);
    PluginFixture host(today);
    // Both options are set before loading, since the group option has a different effect when it
    // is checked later, as groupOptionCheckedAfterLoad shows.
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", bornDaysAhead(days));
    host.load();
    host.clearCalls();
    host.tick(3);

    // The order counts as well as the calls: notification, then mark, then group entry, and no
    // fourth call in three ticks.
    QCOMPARE(host.events(), (QStringList() << "notify"
                                           << "rename"
                                           << "addCustom"));
    const StandIn::Call rename = host.calls("rename").first();
    QCOMPARE(rename.value("display").toString(), "Ania" + b.mark);
    QCOMPARE(rename.value("result").toBool(), true);
    const StandIn::Call custom = host.calls("addCustom").first();
    QVariantMap args;
    args.insert("", 0);
    // The whole list is compared, so names, order and values of the fields are all fixed. The
    // display name is the plain Ania although the rename with the mark came before.
    QCOMPARE(custom.fields,
             (QList<QPair<QString, QVariant>>()
              << qMakePair(QString("display"), QVariant(QString("Ania")))
              << qMakePair(QString("group"), QVariant(b.group)) << qMakePair(QString("text3"), QVariant(QString()))
              << qMakePair(QString("owner"), QVariant(QString("bonavo"))) << qMakePair(QString("args"), QVariant(args))
              << qMakePair(QString("text6"), QVariant(QString())) << qMakePair(QString("text7"), QVariant(QString()))
              << qMakePair(QString("text8"), QVariant(QString()))));
    // The mark is still on the name while the plugin is loaded; after the unload below, both the
    // mark and the group entry are gone.
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania" + b.mark);
    host.unload();
    QCOMPARE(branchLines(host, 8), b.log);
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Reminders::nameAlreadyMarked()
{
    // The host gives the name with the mark's text in it after the reset.
    PluginFixture host(today);
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.load();
    // This tick runs before the contact exists, so the marks already in its name are not cleaned
    // off before its turn comes.
    host.tick();
    host.addContact(account, "1", "Ania * URODZINY ZA 7 DNI * urodziny za 7 DNI", bornDaysAhead(7));
    host.clearCalls();
    host.tick();
    // The mark is appended even though the name holds its text twice in other capitals. The group
    // entry gets the name with those texts taken out, and so does the roster after the unload.
    QCOMPARE(host.calls("rename").first().value("display").toString(),
             QString("Ania * URODZINY ZA 7 DNI * urodziny za 7 DNI * urodziny za 7 dni"));
    QCOMPARE(host.calls("addCustom").first().value("display").toString(), QString("Ania"));
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
}

void tst_Reminders::groupOptionCheckedAfterLoad()
{
    const Branch b = branch(14);
    PluginFixture host(today);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", bornDaysAhead(14));
    host.load();
    host.set("chkb_grupa", true);
    host.tick();
    QVERIFY(host.calls("addGroup").isEmpty());
    QVERIFY(host.calls("addCustom").isEmpty());
    host.unload();
    // The group option is noticed, so entry 4 is logged, but entries 5 and 6 are missing because
    // no contact was put in a group. Entry 7 shows that the contact still reached the register.
    QCOMPARE(branchLines(host, 4), (QStringList() << b.log[0] << b.log[1] << b.log[4] << b.log[7]));
}

// The walk goes account by account, so Celina, added last but to the first account, comes before
// Basia. The distance of the birthday plays no part in the order.
void tst_Reminders::oneContactPerTickInRosterOrder()
{
    PluginFixture host(today);
    KelvoAccountConnection *first = host.addAccount("gg/1");
    KelvoAccountConnection *second = host.addAccount("xmpp/2", "xmpp");
    host.addContact(first, "1", "Ania", bornDaysAhead(7));
    host.addContact(second, "2", "Basia", bornDaysAhead(14));
    host.addContact(first, "3", "Celina", bornDaysAhead(14));
    host.load();
    QStringList handled;
    for (int i = 0; i < 4; ++i) {
        host.clearCalls();
        host.tick();
        const QList<StandIn::Call> notes = host.calls("notify");
        // One tick may remind of one contact at most, even with several due. The fourth tick finds
        // the three already registered and yields the dash.
        QVERIFY2(notes.size() <= 1, qPrintable(QString("%1 notifications in a tick").arg(notes.size())));
        handled << (notes.isEmpty() ? QString("-") : notes.first().value("text").toString());
    }
    QCOMPARE(handled, (QStringList() << "Ania ma za 7 dni urodziny !"
                                     << "Celina ma za 14 dni urodziny !"
                                     << "Basia ma za 14 dni urodziny !"
                                     << "-"));
}

// Supplies a main without a GUI application. The moc file is included below it because the class
// with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_Reminders)
#include "tst_reminders.moc"
