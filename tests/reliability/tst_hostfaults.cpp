// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "messagecatcher.h"
#include "pluginfixture.h"
#include "usertexts.h"

#include <hostcontrol.h>

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvoplugin.h>
#include <kelvoprotocol.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

// The plugin under a host that misbehaves and input that is wrong: in each
// case it goes on doing its work, loses nothing, crashes nowhere and says
// nothing on the messenger's console.
class tst_HostFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedRenamesLoseNothing();
    void logThatCannotBeWritten_data();
    void logThatCannotBeWritten();
    void accountWithoutProtocol();
    void protocolLoadedWithoutPlugin_data();
    void protocolLoadedWithoutPlugin();
    void invalidEntries_data();
    void invalidEntries();
    void marksHiddenInNames_data();
    void marksHiddenInNames();
    void hostReentersFromItsCall_data();
    void hostReentersFromItsCall();
    void resetInsideABranch_data();
    void resetInsideABranch();
    void reloadInsideABranchLeavesTheContactToTheNewLoad_data();
    void reloadInsideABranchLeavesTheContactToTheNewLoad();
    void resetInsideFirstSight();
    void reloadInsideTheDaysResetEndsTheTick();
    void hugeRoster();
    void settingsTheHostDoesNotKnow();

private:
    // What reached the messenger's console during a case: nothing, always.
    QScopedPointer<MessageCatcher> m_console;
};

namespace {

const QDate Today(2026, 6, 1);
// Enough contacts that a few ticks write well past the log's 4 MiB bound.
const int LogFillers = 5000;

QString decoded(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Contacts whose birthday is far off: each costs the scan its full round of
// log lines and nothing else.
void addFillers(PluginFixture &host, KelvoAccountConnection *account, int count)
{
    for (int i = 0; i < count; ++i)
        host.addContact(account, QStringLiteral("filler%1").arg(i), QStringLiteral("Filler %1").arg(i),
                        Today.addDays(100).addYears(-30));
}

// Birthdays today, in 7 days and in 14 days, in this order on the roster.
void addBirthdays(PluginFixture &host, KelvoAccountConnection *account, bool renamable = true)
{
    const QList<QPair<QString, int> > people = QList<QPair<QString, int> >() << qMakePair(QStringLiteral("Ewa"), 0)
                                                                             << qMakePair(QStringLiteral("Jan"), 7)
                                                                             << qMakePair(QStringLiteral("Ola"), 14);
    for (const auto &person : people) {
        StandIn::ContactSpec spec;
        spec.id = person.first.toLower();
        spec.display = person.first;
        spec.renamable = renamable;
        spec.extra << KelvoField::dateInfo("birthday", Today.addDays(person.second).addYears(-30));
        host.addContact(account, spec);
    }
}

void switchEverythingOn(PluginFixture &host)
{
    QVERIFY(host.set("chkb_grupa", true));
    QVERIFY(host.set("chkb_bday", true));
    QVERIFY(host.set("auto_send_wish", true));
}

QStringList texts(const QList<StandIn::Call> &calls, const QString &key)
{
    QStringList result;
    for (const StandIn::Call &call : calls)
        result << call.value(key).toString();
    return result;
}

// What the user must see from the three birthdays of addBirthdays(), one
// contact per tick, whatever went wrong around them.
void verifyBirthdaysHandled(PluginFixture &host)
{
    QCOMPARE(texts(host.calls("notify"), "text"), QStringList() << decoded("Ewa ma dzi\u015b urodziny ! ")
                                                                << decoded("Wys\u0142ano \u017cyczenia do Ewa")
                                                                << "Jan ma za 7 dni urodziny !"
                                                                << "Ola ma za 14 dni urodziny !");
    const QList<StandIn::Call> messages = host.calls("sendMessage");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).value("to").toString(), QString("ewa"));
    QCOMPARE(messages.at(0).value("text").toString(), UserTexts::defaultWish());
}

} // namespace

void tst_HostFaults::init()
{
    m_console.reset(new MessageCatcher);
}

void tst_HostFaults::cleanup()
{
    const QStringList messages = m_console->messages();
    m_console.reset();
    QCOMPARE(messages, QStringList());
}

void tst_HostFaults::refusedRenamesLoseNothing()
{
    PluginFixture host(Today);
    KelvoAccountConnection *account = host.addAccount("me");
    addBirthdays(host, account, false);
    // A mark the plugin cannot take off: the restoration tries once a pass
    // and goes on.
    StandIn::ContactSpec stuck;
    stuck.id = "stuck";
    stuck.display = "Marek * urodziny za 7 dni";
    stuck.renamable = false;
    host.addContact(account, stuck);
    switchEverythingOn(host);
    const QStringList before = host.roster();

    host.load();
    host.tick(5);
    verifyBirthdaysHandled(host);
    const QList<StandIn::Call> renames = host.calls("rename");
    QCOMPARE(texts(renames, "contact"), QStringList() << "stuck"
                                                      << "ewa"
                                                      << "jan"
                                                      << "ola");
    for (const StandIn::Call &rename : renames)
        QCOMPARE(rename.value("result").toBool(), false);
    // The group entries do not depend on the rename.
    QCOMPARE(texts(host.calls("addCustom"), "display"), QStringList() << "Ewa"
                                                                      << "Jan"
                                                                      << "Ola");
    QCOMPARE(host.roster(), before);

    host.unload();
    QCOMPARE(host.roster(), before);
    QCOMPARE(StandIn::customs().size(), 0);
}

void tst_HostFaults::logThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("log directory without write permission") << "read-only directory";
    QTest::newRow("log directory removed under the host") << "removed directory";
    QTest::newRow("log directory on a read-only file system") << "read-only file system";
    QTest::newRow("bvp_log.txt is a directory") << "directory";
    QTest::newRow("bvp_log.txt leads to a device") << "link to a device";
    QTest::newRow("bvp_log.txt on a full disk") << "full disk";
}

namespace {
// Files of this process can grow no further than a few blocks while it
// lives, as on a disk that fills up: writes past that fail.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous;
    sighandler_t m_handler;
};
} // namespace

void tst_HostFaults::logThatCannotBeWritten()
{
    QFETCH(QString, fault);
    PluginFixture host(Today);
    QTemporaryDir elsewhere;
    const QString readOnly = elsewhere.filePath("read-only");
    if (fault == "read-only directory") {
        QVERIFY(QDir().mkdir(readOnly));
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(readOnly + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this process may write into any directory (root); the rows with a removed directory "
                  "and a read-only file system stand in for this one");
        }
        QVERIFY(QDir::setCurrent(readOnly));
    } else if (fault == "removed directory") {
        QVERIFY(QDir().mkdir(readOnly));
        QVERIFY(QDir::setCurrent(readOnly));
        QVERIFY(QDir().rmdir(readOnly));
    } else if (fault == "read-only file system") {
        QVERIFY(QDir::setCurrent("/proc"));
    } else if (fault == "directory") {
        QVERIFY(QDir().mkdir("bvp_log.txt"));
    } else if (fault == "link to a device") {
        QVERIFY(QFile::link("/dev/full", "bvp_log.txt"));
    }
    QScopedPointer<FileSizeLimit> fullDisk(fault == "full disk" ? new FileSizeLimit(64 * 1024) : 0);

    KelvoAccountConnection *account = host.addAccount("me");
    addFillers(host, account, LogFillers);
    addBirthdays(host, account);
    switchEverythingOn(host);
    const QStringList before = host.roster();

    host.load();
    host.tick(5);
    verifyBirthdaysHandled(host);
    host.unload();
    QCOMPARE(host.roster(), before);
    QCOMPARE(StandIn::customs().size(), 0);
    if (fullDisk)
        QCOMPARE(QFileInfo("bvp_log.txt").size(), qint64(64 * 1024)); // the rest was refused

    // The library goes while its log is still open, as when the messenger
    // drops it without an unload.
    host.load();
    host.tick(2);
    host.unloadLibrary();
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_HostFaults::accountWithoutProtocol()
{
    PluginFixture host(Today);
    // A protocol the host does not have yet: the account returns none.
    KelvoAccountConnection *account = host.addAccount("me", "");
    KelvoAccountConnection *late = KelvoAccountManager::getInstance()->addAccount("late", "later");
    late->setLoggedIn(true);
    host.addContact(account, "ewa", "Ewa", Today.addYears(-30));
    host.addContact(late, "ola", "Ola", Today.addYears(-30));
    switchEverythingOn(host);

    host.load();
    host.tick(3);
    QCOMPARE(host.calls("sendMessage").size(), 0);
    QCOMPARE(texts(host.calls("notify"), "text"),
             QStringList() << decoded("Ewa ma dzi\u015b urodziny ! ") << decoded("Ola ma dzi\u015b urodziny ! "));
    QCOMPARE(texts(host.calls("addCustom"), "display"), QStringList() << "Ewa"
                                                                      << "Ola");

    // Once the protocol is there the wish goes out: nothing was recorded as
    // sent before.
    StandIn::registerProtocol("later");
    host.unload();
    host.clearCalls();
    host.load();
    host.tick(3);
    const QList<StandIn::Call> messages = host.calls("sendMessage");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).value("account").toString(), QString("late"));
    QCOMPARE(messages.at(0).value("to").toString(), QString("ola"));
}

void tst_HostFaults::protocolLoadedWithoutPlugin_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("no arguments") << 0;
    QTest::newRow("one argument, the plugin itself") << 1;
    QTest::newRow("second argument a text") << 2;
    QTest::newRow("second argument a number") << 3;
}

void tst_HostFaults::protocolLoadedWithoutPlugin()
{
    QFETCH(int, shape);
    PluginFixture host(Today);
    KelvoAccountConnection *account = host.addAccount("me");
    addBirthdays(host, account);
    switchEverythingOn(host);
    KelvoPlugin *protocol = StandIn::registerProtocol("fresh");
    host.load();
    host.clearCalls();

    QList<KelvoArg> args;
    if (shape == 1)
        args << KelvoArg(protocol);
    if (shape >= 2)
        args << KelvoArg(QString("fresh"));
    if (shape == 2)
        args << KelvoArg(QString("fresh"));
    if (shape == 3)
        args << KelvoArg(1);
    StandIn::emitSignal(StandIn::CoreId, "protocol_loaded", args);
    QCOMPARE(host.calls("connect").size(), 0);

    host.tick(4);
    verifyBirthdaysHandled(host);
    host.unload();
    const QStringList lines = host.logLines();
    const int at = lines.indexOf("Singal handler - proto loaded is beeing processed ... \n");
    QVERIFY(at >= 0);
    QCOMPARE(lines.value(at + 1), QString("Signal handler - proto loaded processed \n"));
}

void tst_HostFaults::invalidEntries_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("fieldId");
    QTest::addColumn<QVariant>("value");
    const QVariant birthday = Today.addYears(-30);
    QTest::newRow("entry that is not a usable contact") << false << "birthday" << birthday;
    QTest::newRow("birthday field without a date") << true << "birthday" << QVariant(QDate());
    QTest::newRow("birthday field holding a text") << true << "birthday" << QVariant(Today.toString());
    QTest::newRow("field id with a capital") << true << "Birthday" << birthday;
    QTest::newRow("field id with a trailing blank") << true << "birthday " << birthday;
    QTest::newRow("birth date ten years ahead") << true << "birthday" << QVariant(Today.addYears(10));
    QTest::newRow("date that does not exist") << true << "birthday" << QVariant(QDate(1990, 2, 30));
}

void tst_HostFaults::invalidEntries()
{
    QFETCH(bool, valid);
    QFETCH(QString, fieldId);
    QFETCH(QVariant, value);
    PluginFixture host(Today);
    KelvoAccountConnection *account = host.addAccount("me");
    StandIn::ContactSpec flawed;
    flawed.id = "flawed";
    flawed.display = "Flawed";
    flawed.valid = valid;
    flawed.extra << (value.userType() == QMetaType::QDate ? KelvoField::dateInfo(fieldId, value.toDate())
                                                          : KelvoField::textInfo(fieldId, value.toString()));
    host.addContact(account, flawed);
    addBirthdays(host, account);
    switchEverythingOn(host);
    QVERIFY(host.set("min_age", 0));

    host.load();
    host.tick(4);
    verifyBirthdaysHandled(host);
    host.unload();
    QCOMPARE(host.roster().first(), QString("me/flawed=Flawed"));
}

void tst_HostFaults::marksHiddenInNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("restored");
    QTest::newRow("14-day mark closed up by taking out a 7-day mark") << "Ala * urodziny za 1 * urodziny za 7 dni4 dni"
                                                                      << "Ala";
    QTest::newRow("14-day mark closed up by taking out another") << "Ala * urodziny za 1 * urodziny za 14 dni4 dni"
                                                                 << "Ala";
    QTest::newRow("7-day mark closed up by taking out the today mark")
        << decoded("Ala * urodziny za  * dzi\u015b ma urodziny7 dni") << "Ala";
    QTest::newRow("mark text inside a longer name") << "Ala * URODZINY ZA 7 DNI Nowak"
                                                    << "Ala Nowak";
}

// A name the host gave that holds mark texts loses them all at the unload,
// also those that only come about as the others go.
void tst_HostFaults::marksHiddenInNames()
{
    QFETCH(QString, given);
    QFETCH(QString, restored);
    PluginFixture host(Today);
    KelvoAccountConnection *account = host.addAccount("me");
    const KelvoBuddy ala = host.addContact(account, "ala", "Ala", Today.addDays(100).addYears(-30));
    host.load();
    host.tick();
    // Renamed by the server after the day's reset: one restoration, at the
    // unload, has to do it all.
    StandIn::setDisplay(ala, given);
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "me/ala=" + restored);
}

void tst_HostFaults::hostReentersFromItsCall_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<int>("wishes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("entries");
    const QString marked = decoded("Yga * DZI\u015a MA URODZINY");
    QTest::newRow("tick inside the send") << "Yga"
                                          << "sendMessage" << QStringList{"tick"} << 1 << marked << 1;
    QTest::newRow("quitting inside the send") << "Yga"
                                              << "sendMessage" << QStringList{"quit"} << 1 << "Yga" << 0;
    QTest::newRow("unload inside the send") << "Yga"
                                            << "sendMessage" << QStringList{"unload"} << 1 << "Yga" << 0;
    QTest::newRow("reload and tick inside the send")
        << "Yga"
        << "sendMessage" << QStringList{"unload", "load", "tick"} << 1 << "Yga" << 0;
    QTest::newRow("tick inside the notification") << "Yga"
                                                  << "notify" << QStringList{"tick"} << 1 << marked << 1;
    QTest::newRow("quitting inside the notification") << "Yga"
                                                      << "notify" << QStringList{"quit"} << 0 << "Yga" << 0;
    QTest::newRow("unload inside the mark") << "Yga"
                                            << "rename" << QStringList{"unload"} << 1 << "Yga" << 0;
    QTest::newRow("tick inside the mark") << "Yga"
                                          << "rename" << QStringList{"tick"} << 1 << marked << 1;
    // The day's first tick takes an old mark off first.
    QTest::newRow("quitting inside the reset's rename") << "Yga * urodziny za 7 dni"
                                                        << "rename" << QStringList{"quit"} << 0 << "Yga" << 0;
}

// A messenger may run its event loop inside a call (a dialog, a wait for the
// network), and deliver a tick or its own signals from there.
void tst_HostFaults::hostReentersFromItsCall()
{
    QFETCH(QString, given);
    QFETCH(QString, call);
    QFETCH(QStringList, inside);
    QFETCH(int, wishes);
    QFETCH(QString, shown);
    QFETCH(int, entries);
    PluginFixture host(Today);
    switchEverythingOn(host);
    host.addContact(host.addAccount("gg/1"), "1", given, Today.addYears(-20));
    host.load();
    host.actInside(call, 1, inside);
    host.tick();
    QCOMPARE(host.calls("sendMessage").size(), wishes);
    QCOMPARE(host.roster(), QStringList{"gg/1/1=" + shown});
    QCOMPARE(StandIn::customs().size(), entries);

    // The day goes on: no second wish, and a plugin loaded from inside the
    // call reminds again with nothing left over.
    host.tick(3);
    QCOMPARE(host.calls("sendMessage").size(), wishes);
    host.unload();
    QCOMPARE(host.roster(), QStringList{"gg/1/1=Yga"});
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_HostFaults::resetInsideABranch_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<bool>("late");
    QTest::addColumn<QStringList>("after");
    // The host calls of each branch, in its order, and those of the tick
    // before it. The tick asks for the roster and the account list, then the
    // day's reset asks for them again (the roster twice) and for the
    // accounts logged in, and the tick asks for those once more. The scan
    // reads three settings before it hands the contact on; the birthday
    // reads two more. The mark and the group entry ask for the roster each.
    const QList<QPair<QString, int> > tick = {
        {"rosterInstance", 1},         {"accountManagerInstance", 1}, {"rosterInstance", 2},      {"rosterInstance", 3},
        {"accountManagerInstance", 2}, {"getLoggedInAccounts", 1},    {"getLoggedInAccounts", 2},
    };
    const QList<QPair<QString, int> > advance = tick
                                                + QList<QPair<QString, int> >{
                                                    {"getPluginPref", 1},  {"getPluginPref", 3}, {"notify", 1},
                                                    {"rosterInstance", 4}, {"rename", 1},        {"rosterInstance", 5},
                                                    {"addCustom", 1},
                                                };
    const QList<QPair<QString, int> > today = tick
                                              + QList<QPair<QString, int> >{
                                                  {"getPluginPref", 3},  {"notify", 1},      {"getPluginPref", 4},
                                                  {"getPluginPref", 5},  {"sendMessage", 1}, {"notify", 2},
                                                  {"rosterInstance", 4}, {"rename", 1},      {"rosterInstance", 5},
                                                  {"addCustom", 1},
                                              };
    const QList<QStringList> resets = {
        {"unload"}, {"quit"}, {"load"}, {"unload", "load"}, {"unload", "load", "tick"}, {"quit", "load", "tick"},
    };
    for (int days : {14, 7, 0}) {
        for (const auto &call : days == 0 ? today : advance) {
            for (const QStringList &inside : resets) {
                const QString name = QString("%1 inside %2 #%3, birthday in %4 days")
                                         .arg(inside.join(", "))
                                         .arg(call.first)
                                         .arg(call.second)
                                         .arg(days);
                // The entry the host adds once the reset inside addCustom
                // is over comes off again, and nothing else follows.
                const QStringList after = call.first == "addCustom" ? QStringList{"removeCustom"} : QStringList();
                QTest::newRow(qPrintable(name)) << days << call.first << call.second << inside << false << after;
                // A host that names the contact only once the reset inside
                // the rename is over: the mark it then shows is taken back.
                if (call.first == "rename")
                    QTest::newRow(qPrintable(name + ", the new name applied after it"))
                        << days << call.first << call.second << inside << true << QStringList{"rename"};
            }
        }
    }
}

// A reset from inside a host call of a reminder (an unload, a quit, a
// reload, with or without a tick after it) ends that reminder there: none
// of its steps comes after the reset, and no entry of it outlives the reset.
void tst_HostFaults::resetInsideABranch()
{
    QFETCH(int, days);
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(QStringList, inside);
    QFETCH(bool, late);
    QFETCH(QStringList, after);
    PluginFixture host(Today);
    StandIn::setRenamesApplyLate(late);
    switchEverythingOn(host);
    host.addContact(host.addAccount("gg/1"), "1", "Yga", Today.addDays(days).addYears(-20));
    host.load();
    host.clearCalls();
    // The day's reset before it finds nothing to take off.
    host.actInside(call, nth, inside);
    host.tick();
    QVERIFY(host.insideEnded() >= 0);
    QCOMPARE(host.events().mid(host.insideEnded()), after);
    QCOMPARE(host.roster(), QStringList{"gg/1/1=Yga"});
    QVERIFY(StandIn::customs().isEmpty());
    if (call == "sendMessage")
        QCOMPARE(host.calls("notify").size(), 1);

    // The day goes on: a plugin loaded again reminds once more, with one
    // entry and one mark, and never wishes twice.
    const bool loaded = inside.last() != "unload" && inside.last() != "quit";
    host.tick(3);
    QCOMPARE(StandIn::customs().size(), loaded ? 1 : 0);
    QVERIFY(host.calls("sendMessage").size() <= 1);
    host.unload();
    QCOMPARE(host.roster(), QStringList{"gg/1/1=Yga"});
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_HostFaults::reloadInsideABranchLeavesTheContactToTheNewLoad_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<bool>("wishes");
    // With nothing after the call that would ask the host again, only the
    // register could still take the contact in.
    QTest::newRow("inside the notification, 14 days, options off") << 14 << "notify" << 1 << false << false;
    QTest::newRow("inside the rename, 7 days, marking on") << 7 << "rename" << 1 << true << false;
    QTest::newRow("inside the rename, the birthday, marking on") << 0 << "rename" << 1 << true << true;
    QTest::newRow("inside the wishes-sent notification") << 0 << "notify" << 2 << false << true;
}

// An unload and a load from inside a reminder's host call: the reminder
// ends there, and the contact is the new load's, which reminds it that day
// as a reload does (without a second wish).
void tst_HostFaults::reloadInsideABranchLeavesTheContactToTheNewLoad()
{
    QFETCH(int, days);
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(bool, marks);
    QFETCH(bool, wishes);
    PluginFixture host(Today);
    QVERIFY(host.set("chkb_bday", marks));
    QVERIFY(host.set("auto_send_wish", wishes));
    host.addContact(host.addAccount("gg/1"), "1", "Yga", Today.addDays(days).addYears(-20));
    host.load();
    host.actInside(call, nth, {"unload", "load"});
    host.tick();
    QVERIFY(host.insideEnded() >= 0);
    host.tick(3);
    const QString told = days == 0 ? decoded("Yga ma dzi\u015b urodziny ! ")
                                   : QString("Yga ma za %1 dni urodziny !").arg(days);
    QCOMPARE(texts(host.calls("notify"), "text").filter(told), (QStringList{told, told}));
    QCOMPARE(host.calls("sendMessage").size(), wishes ? 1 : 0);
    const QString mark = days == 0 ? UserTexts::markToday() : days == 7 ? UserTexts::mark7() : UserTexts::mark14();
    QCOMPARE(host.roster(), QStringList{"gg/1/1=Yga" + (marks ? mark : QString())});
}

// The first tick that finds an account logged out at the reset takes an
// earlier day's marks off its roster; a reset from in there ends the tick.
void tst_HostFaults::resetInsideFirstSight()
{
    PluginFixture host(Today);
    switchEverythingOn(host);
    KelvoAccountConnection *away = host.addAccount("gg/1", "gg", false);
    host.addContact(away, "1", "Ola * urodziny za 7 dni", Today.addDays(100).addYears(-30));
    host.addContact(away, "2", "Yga", Today.addYears(-30));
    host.load();
    host.tick();
    StandIn::logIn(away);
    host.clearCalls();
    host.actInside("rename", 1, {"unload"});
    host.tick(2);
    QCOMPARE(host.events(), (QStringList{"rename"}));
    QCOMPARE(host.insideEnded(), 1);
    QCOMPARE(host.roster(), (QStringList{"gg/1/1=Ola", "gg/1/2=Yga"}));
}

// The day's first tick takes an old mark off; an unload and a load from in
// there end that tick, and the next one starts the day afresh.
void tst_HostFaults::reloadInsideTheDaysResetEndsTheTick()
{
    PluginFixture host(Today);
    switchEverythingOn(host);
    host.addContact(host.addAccount("gg/1"), "1", "Yga * urodziny za 7 dni", Today.addYears(-20));
    host.load();
    host.clearCalls();
    host.actInside("rename", 1, {"unload", "load"});
    host.tick();
    QCOMPARE(host.events().mid(host.insideEnded()), QStringList());
    QCOMPARE(host.roster(), QStringList{"gg/1/1=Yga"});
    host.tick();
    QCOMPARE(host.calls("sendMessage").size(), 1);
    QCOMPARE(StandIn::customs().size(), 1);
}

void tst_HostFaults::hugeRoster()
{
    const int contacts = 100000;
    PluginFixture host(Today);
    KelvoAccountConnection *first = host.addAccount("first");
    KelvoAccountConnection *second = host.addAccount("second", "xmpp");
    addFillers(host, first, contacts / 2);
    addFillers(host, second, contacts / 2 - 3);
    // The birthdays come last, behind every other contact.
    addBirthdays(host, second);
    switchEverythingOn(host);
    const QStringList before = host.roster();

    QElapsedTimer timer;
    timer.start();
    host.load();
    host.tick(4);
    verifyBirthdaysHandled(host);
    host.unload();
    qint64 elapsed = timer.elapsed();
    QCOMPARE(host.roster(), before);
    QCOMPARE(StandIn::customs().size(), 0);
    QVERIFY(QFileInfo(host.directory() + "/bvp_log.txt").size() <= 4 * 1024 * 1024);
    // Six walks over the roster (four ticks, the reset and the unload): the
    // messenger must not freeze for long on any of them.
    QVERIFY2(elapsed < 60000, qPrintable(QString::number(elapsed)));
}

void tst_HostFaults::settingsTheHostDoesNotKnow()
{
    PluginFixture host(Today);
    KelvoAccountConnection *account = host.addAccount("me");
    addBirthdays(host, account);
    // A child of three: below the default age, at any age the host gives.
    host.addContact(account, "kid", "Kid", Today.addYears(-3));
    switchEverythingOn(host);
    StandIn::forgetSettings(host.plugin());
    QCOMPARE(host.plugin()->getPluginPref("chkb_bday").isChecked(), false);
    QCOMPARE(host.plugin()->getPluginPref("min_age").getIntValue(), 0);

    host.load();
    host.tick(5);
    // Every setting reads as empty: notifications only, for every age.
    QCOMPARE(texts(host.calls("notify"), "text"),
             QStringList() << decoded("Ewa ma dzi\u015b urodziny ! ") << "Jan ma za 7 dni urodziny !"
                           << "Ola ma za 14 dni urodziny !" << decoded("Kid ma dzi\u015b urodziny ! "));
    QCOMPARE(host.calls("sendMessage").size(), 0);
    QCOMPARE(host.calls("rename").size(), 0);
    QCOMPARE(host.calls("addGroup").size(), 0);
    QCOMPARE(host.calls("addCustom").size(), 0);
}

QTEST_GUILESS_MAIN(tst_HostFaults)
#include "tst_hostfaults.moc"
