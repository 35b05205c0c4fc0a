// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// The birthday watch alone, against a context of the test's own: no plugin
// library is loaded, and the date is the context's, not a clock's.

#include "birthdaywatch.h"
#include "watchcontext.h"

#include "usertexts.h"

#include <hostcontrol.h>
#include <record.h>
#include <rostercontrol.h>

#include <kelvoaccountconnection.h>
#include <kelvoplugin.h>
#include <kelvoroster.h>

#include <qtcompat.h>

#include <QtCore/QScopedPointer>
#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtTest/QtTest>

using namespace Bonavo::Internal;

namespace {
const QDate june1(2026, 6, 1);

// The messenger's side of a plugin object: the watch posts notifications
// through it and owns its group entries by its id.
class BarePlugin : public KelvoPlugin
{
public:
    QString getName() { return QString("BarePlugin"); }
    QString getTitle() { return QString(); }
    QString getIndexedText(int) { return QString(); }
    QString getAuthor() { return QString(); }
    QString getDescription() { return QString(); }
    int getVersion() { return 1; }
    QString getWebsite() { return QString(); }
    QString getEmail() { return QString(); }
    bool loadPlugin() { return true; }
    void unloadPlugin() {}
};

// Answers for the plugin shell: a date the test sets, settings the test
// sets, the log kept as lines.
class FakeContext : public WatchContext
{
public:
    FakeContext() : m_date(june1), m_datesAsked(0)
    {
        const QStringList none;
        m_settings[Groups] = KelvoField::checkBox("", "chkb_grupa", false, "", none);
        m_settings[Marks] = KelvoField::checkBox("", "chkb_bday", false, "", none);
        m_settings[AutoSend] = KelvoField::checkBox("", "auto_send_wish", false, "", none);
        m_settings[Wish] = KelvoField::textEdit("", "msg_wish", "", "");
        m_settings[MinAge] = KelvoField::spinBox("", "min_age", 100, 0, 0, "", "");
    }

    void setDate(const QDate &date) { m_date = date; }
    void check(Setting which, bool checked) { m_settings[which].setChecked(checked); }
    int datesAsked() const { return m_datesAsked; }
    const QStringList &log() const { return m_log; }

    QDate today()
    {
        ++m_datesAsked;
        return m_date;
    }
    KelvoField setting(Setting which) { return m_settings[which]; }
    void writeLog(const char *line) { m_log << QString::fromLatin1(line); }
    QTextCodec *cp1250() { return QTextCodec::codecForName("Windows-1250"); }
    QString fromCp1250(QTextCodec *codec, const char *text) { return codec->toUnicode(text); }
    bool wishSent(const QString &key) { return m_wishes.contains(key); }
    void recordWish(const QString &key) { m_wishes.insert(key); }

private:
    QDate m_date;
    int m_datesAsked;
    KelvoField m_settings[MinAge + 1];
    QStringList m_log;
    QSet<QString> m_wishes;
};

// A watch and what it is given, as the plugin object holds them.
struct Watch
{
    Watch() : watch(plugin, context, groups) { StandIn::setPluginId(&plugin, "bonavo"); }

    // The special groups made, as a load does when the user asked for them.
    void makeGroups()
    {
        KelvoRoster *roster = KelvoRoster::getInstance();
        groups.in14 = roster->addGroup(UserTexts::group14());
        groups.in7 = roster->addGroup(UserTexts::group7());
        groups.today = roster->addGroup(UserTexts::groupToday());
    }

    BarePlugin plugin;
    FakeContext context;
    SpecialGroups groups;
    BirthdayWatch watch;
};

QDate bornDaysAfter(const QDate &date, int days)
{
    const QDate next = date.addDays(days);
    return QDate(1990, next.month(), next.day());
}

QStringList notifications()
{
    QStringList result;
    const QList<StandIn::Call> calls = StandIn::Record::instance().callsOf("notify");
    for (int i = 0; i < calls.size(); ++i)
        result << calls.at(i).value("text").toString();
    return result;
}

QStringList displays()
{
    QStringList result;
    const StandIn::RosterSnapshot roster = StandIn::rosterSnapshot();
    for (int a = 0; a < roster.accounts.size(); ++a) {
        for (int c = 0; c < roster.accounts.at(a).contacts.size(); ++c)
            result << roster.accounts.at(a).contacts.at(c).display;
    }
    return result;
}

// The custom entries, "group: display".
QStringList entries()
{
    QStringList result;
    const StandIn::RosterSnapshot roster = StandIn::rosterSnapshot();
    for (int i = 0; i < roster.entries.size(); ++i)
        result << roster.entries.at(i).group + ": " + roster.entries.at(i).display;
    return result;
}
} // namespace

class tst_BirthdayWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void daysBranches_data();
    void daysBranches();
    void registerHoldsAContactForTheDay_data();
    void registerHoldsAContactForTheDay();
    void resetGivesTheRosterBack();
    void dateTurningOverResets();
    void oneDateForAWholeTick();

private:
    void addContact(const QString &id, const QString &display, const QDate &birthday);

    KelvoAccountConnection *m_account;
    QScopedPointer<Watch> m_watch;
};

void tst_BirthdayWatch::init()
{
    StandIn::resetHost();
    m_account = StandIn::addAccount("gg/1", "gg", true);
    m_watch.reset(new Watch);
}

void tst_BirthdayWatch::cleanup()
{
    m_watch.reset();
    StandIn::resetHost();
}

void tst_BirthdayWatch::addContact(const QString &id, const QString &display, const QDate &birthday)
{
    StandIn::ContactSpec spec;
    spec.id = id;
    spec.display = display;
    spec.extra << KelvoField::dateInfo("birthday", birthday);
    StandIn::addContact(m_account, spec);
}

void tst_BirthdayWatch::daysBranches_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("notified");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("group");

    QTest::newRow("in 14 days") << 14 << "Ania ma za 14 dni urodziny !" << UserTexts::mark14() << UserTexts::group14();
    QTest::newRow("in 7 days") << 7 << "Ania ma za 7 dni urodziny !" << UserTexts::mark7() << UserTexts::group7();
    QTest::newRow("today") << 0 << QString::fromUtf8("Ania ma dziś urodziny ! ") << UserTexts::markToday()
                           << UserTexts::groupToday();
    QTest::newRow("in 13 days: nothing") << 13 << QString() << QString() << QString();
    QTest::newRow("in 8 days: nothing") << 8 << QString() << QString() << QString();
    QTest::newRow("yesterday: nothing") << -1 << QString() << QString() << QString();
}

// Each reminder with its mark and group entry, on the date the context
// gives; none on the days between.
void tst_BirthdayWatch::daysBranches()
{
    QFETCH(int, days);
    QFETCH(QString, notified);
    QFETCH(QString, mark);
    QFETCH(QString, group);
    m_watch->context.check(WatchContext::Marks, true);
    m_watch->context.check(WatchContext::Groups, true);
    m_watch->makeGroups();
    addContact("1", "Ania", bornDaysAfter(june1, days));

    m_watch->watch.tick();
    QCOMPARE(notifications(), notified.isEmpty() ? QStringList() : QStringList() << notified);
    QCOMPARE(displays(), QStringList() << "Ania" + mark);
    QCOMPARE(entries(), group.isEmpty() ? QStringList() : QStringList() << group + ": Ania");
    QCOMPARE(m_watch->context.datesAsked(), 1);
}

void tst_BirthdayWatch::registerHoldsAContactForTheDay_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("notified");
    QTest::newRow("nothing between two ticks") << "" << 1;
    QTest::newRow("the register emptied between") << "ClearBDB" << 2;
    QTest::newRow("a reset between") << "reset" << 2;
}

// A contact is reminded once a day, until the register is emptied.
void tst_BirthdayWatch::registerHoldsAContactForTheDay()
{
    QFETCH(QString, between);
    QFETCH(int, notified);
    addContact("1", "Ania", bornDaysAfter(june1, 7));

    m_watch->watch.tick();
    if (between == "ClearBDB")
        m_watch->watch.ClearBDB();
    else if (between == "reset")
        m_watch->watch.reset();
    m_watch->watch.tick();
    QCOMPARE(notifications().size(), notified);
}

// The marks and the group entries come off, and the next tick starts over.
void tst_BirthdayWatch::resetGivesTheRosterBack()
{
    m_watch->context.check(WatchContext::Marks, true);
    m_watch->context.check(WatchContext::Groups, true);
    m_watch->makeGroups();
    addContact("1", "Ania", bornDaysAfter(june1, 14));
    addContact("2", "Bartek", bornDaysAfter(june1, 7));
    addContact("3", "Celina", june1.addYears(-30));
    for (int i = 0; i < 3; ++i)
        m_watch->watch.tick();
    QCOMPARE(displays(), QStringList() << "Ania" + UserTexts::mark14() << "Bartek" + UserTexts::mark7()
                                       << "Celina" + UserTexts::markToday());
    QCOMPARE(entries().size(), 3);

    const int resets = m_watch->watch.resetCount();
    m_watch->watch.reset();
    QCOMPARE(m_watch->watch.resetCount(), resets + 1);
    QCOMPARE(displays(), QStringList() << "Ania"
                                       << "Bartek"
                                       << "Celina");
    QCOMPARE(entries(), QStringList());
    QVERIFY(m_watch->context.log().contains("Clear_grupy()\n"));
    QVERIFY(m_watch->context.log().contains("ClearBDB()\n"));
}

// The first tick on a later date resets before it scans: yesterday's mark
// goes, today's birthday is told.
void tst_BirthdayWatch::dateTurningOverResets()
{
    m_watch->context.check(WatchContext::Marks, true);
    addContact("1", "Ania", june1.addYears(-30));
    addContact("2", "Bartek", june1.addDays(1).addYears(-30));
    m_watch->watch.tick();
    QCOMPARE(displays(), QStringList() << "Ania" + UserTexts::markToday() << "Bartek");

    StandIn::Record::instance().clear();
    const int resets = m_watch->watch.resetCount();
    const int before = m_watch->context.log().size();
    m_watch->context.setDate(june1.addDays(1));
    m_watch->watch.tick();
    QCOMPARE(m_watch->watch.resetCount(), resets + 1);
    QVERIFY(m_watch->context.log().mid(before).contains("Detected changed date - cleared plugin db...\n"));
    QCOMPARE(notifications(), QStringList() << QString::fromUtf8("Bartek ma dziś urodziny ! "));
    QCOMPARE(displays(), QStringList() << "Ania"
                                       << "Bartek" + UserTexts::markToday());
}

// A date that changes while a tick is under way (the messenger's event loop
// run inside one of its calls) reaches the next tick, not the rest of this
// one: the contacts of one tick are measured against one date.
void tst_BirthdayWatch::oneDateForAWholeTick()
{
    addContact("1", "Ania", june1.addYears(-30));
    addContact("2", "Bartek", june1.addYears(-30));
    FakeContext &context = m_watch->context;
    StandIn::Record::instance().runInside("getLoggedInAccounts", [&context] { context.setDate(june1.addDays(1)); });
    m_watch->watch.tick();
    QCOMPARE(notifications(), QStringList() << QString::fromUtf8("Ania ma dziś urodziny ! "));
    QCOMPARE(m_watch->watch.resetCount(), 1);

    // The next one turns the date: Bartek's birthday was yesterday.
    m_watch->watch.tick();
    QCOMPARE(notifications(), QStringList() << QString::fromUtf8("Ania ma dziś urodziny ! "));
    QCOMPARE(m_watch->watch.resetCount(), 2);
    QCOMPARE(context.datesAsked(), 2);
}

QTEST_GUILESS_MAIN(tst_BirthdayWatch)
#include "tst_birthdaywatch.moc"
