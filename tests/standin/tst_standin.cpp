// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "programclock.h"

#include <clock.h>
#include <hostcontrol.h>
#include <record.h>
#include <rostercontrol.h>

#include <qtcompat.h>

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvobuddycontact.h>
#include <kelvoplugin.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>
#include <kelvoroster.h>

#include <QtTest/QtTest>

namespace {
// A plugin of the test's own, to see the host from a plugin's side.
class ProbePlugin : public KelvoPlugin
{
public:
    QString getName() override { return "probe"; }
    QString getTitle() override { return "probe"; }
    QString getIndexedText(int) override { return QString(); }
    QString getAuthor() override { return QString(); }
    QString getDescription() override { return QString(); }
    int getVersion() override { return 1; }
    QString getWebsite() override { return QString(); }
    QString getEmail() override { return QString(); }
    bool loadPlugin() override { return true; }
    void unloadPlugin() override {}
    ~ProbePlugin() {}

    // Notes its argument as well as its name, so a test sees both which handler ran and what
    // reached it. With no arguments value(0) gives a default one, so an empty list does no harm.
    void first(const QString &, QList<KelvoArg> &args) { heard << "first:" + args.value(0).toString(); }
    void second(const QString &, QList<KelvoArg> &) { heard << "second"; }
    // What the two handlers noted, in the order they were called.
    QStringList heard;
};

// A plugin whose handler notes its name, then takes the step it was given,
// once.
class ActingPlugin : public ProbePlugin
{
public:
    // The list is borrowed, not owned, and has to outlive the plugin. Several plugins share one
    // list, which is how a test sees the order of calls across them.
    ActingPlugin(const QString &name, QStringList *heardBy) : m_name(name), m_heard(heardBy) {}
    // The cast turns a member of this class into the handler type slotConnect() takes. The result
    // is slotConnect()'s own, so a test can check that the connection was made.
    bool connectTo(const QString &source, const QString &signal)
    {
        return slotConnect(source, signal, static_cast<KelvoSignalHandler>(&ActingPlugin::handle));
    }
    // The name is noted before the step is taken, so whatever an emission inside the step adds to
    // the list comes after it.
    void handle(const QString &, QList<KelvoArg> &)
    {
        *m_heard << m_name;
        // The step is copied out and cleared before it runs. A step that emits the same signal
        // comes back into this handler, and would do so without end if it were still set. The copy
        // also lets a running step put a new one in its place without destroying the function
        // being run.
        if (step) {
            const std::function<void()> now = step;
            step = nullptr;
            now();
        }
    }
    // When empty, the handler only notes its name.
    std::function<void()> step;

private:
    QString m_name;
    QStringList *m_heard;
};

// Not an empty hash, whatever the name says: it holds one entry, the number 0.
QHash<QString, KelvoArg> noArgs()
{
    QHash<QString, KelvoArg> args;
    args.insert("", KelvoArg(0));
    return args;
}
} // namespace

// The stand-in host's own promises, which the plugin's tests lean on.
class tst_StandIn : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each row of its data, so no account,
    // entry or recorded call of one case is there in the next.
    void init() { StandIn::resetHost(); }

    void entriesAreHandles();
    void renameOnlyOfRenamableContacts();
    void renameTakesEffectBeforeOrAfterItsEvents_data();
    void renameTakesEffectBeforeOrAfterItsEvents();
    void customEntriesByOwner();
    void groupsAreReusedByName();
    void snapshotIsTheRosterAtThatMoment();
    void accountsAddedWithTheirProtocol();
    void settingsStore();
    void signalsReachHandlersInConnectionOrder();
    void handlersActingDuringAnEmission_data();
    void handlersActingDuringAnEmission();
    void refusedConnectionUntilReset();
    void clockAnswersForQDate();
    void recordKeepsWhatItIsTold_data();
    void recordKeepsWhatItIsTold();
    void callsReachWhatWantsThem_data();
    void callsReachWhatWantsThem();
};

// Three objects stand for one roster entry: the buddy as first fetched, a contact made from it and
// a plain buddy made back from that contact. The rename goes through the last of them, and the
// other two, made before it, must show the new name, as must a fresh lookup.
void tst_StandIn::entriesAreHandles()
{
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->addAccount("gg/1", "gg");
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    StandIn::addContact(account, spec);
    const KelvoBuddy before = KelvoRoster::getInstance()->getBuddiesForAccount(account).first();
    const KelvoBuddyContact contact(before);
    const KelvoBuddy plain(contact);
    QVERIFY(KelvoRoster::getInstance()->renameBuddy(plain, "Ania Nowak"));
    QCOMPARE(before.getDisplay(), QString("Ania Nowak"));
    QCOMPARE(contact.getDisplay(), QString("Ania Nowak"));
    QCOMPARE(KelvoRoster::getInstance()->getBuddiesForAccount(account).first().getDisplay(), QString("Ania Nowak"));
    // A contact made from a group is not a valid contact.
    const KelvoBuddyContact fromGroup(KelvoRoster::getInstance()->addGroup("G"));
    QVERIFY(!fromGroup.isValid());
    QVERIFY(!KelvoBuddyContact().isValid());
}

// Three renames that must fail: a contact marked as not renamable, a group, and a buddy that
// stands for no entry. The contact's name has to stay as it was.
void tst_StandIn::renameOnlyOfRenamableContacts()
{
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->addAccount("gg/1", "gg");
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    spec.renamable = false;
    const KelvoBuddy fixed = StandIn::addContact(account, spec);
    KelvoRoster *roster = KelvoRoster::getInstance();
    QVERIFY(!roster->renameBuddy(fixed, "X"));
    QCOMPARE(fixed.getDisplay(), QString("Ania"));
    QVERIFY(!roster->renameBuddy(roster->addGroup("G"), "X"));
    QVERIFY(!roster->renameBuddy(KelvoBuddy(), "X"));
    // A refused rename is recorded like any other, with the result false, so the three attempts
    // make three calls. The first one was for the contact and carries the id of its account.
    const QList<StandIn::Call> renames = StandIn::Record::instance().callsOf("rename");
    QCOMPARE(renames.size(), 3);
    QCOMPARE(renames.first().value("account").toString(), QString("gg/1"));
    QCOMPARE(renames.first().value("result").toBool(), false);
}

void tst_StandIn::renameTakesEffectBeforeOrAfterItsEvents_data()
{
    // Handed to setRenamesApplyLate(). The second column is the name a reader gets while
    // renameBuddy() is still running.
    QTest::addColumn<bool>("late");
    QTest::addColumn<QString>("seenInside");
    QTest::newRow("at once") << false << "Ania Nowak";
    QTest::newRow("after the events inside the call") << true << "Ania";
}

// What runs inside a rename sees the old name or the new one; either way the
// entry has the new name once the call is over, and the next rename is as
// usual until resetHost().
void tst_StandIn::renameTakesEffectBeforeOrAfterItsEvents()
{
    QFETCH(bool, late);
    QFETCH(QString, seenInside);
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->addAccount("gg/1", "gg");
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    const KelvoBuddy ania = StandIn::addContact(account, spec);
    StandIn::setRenamesApplyLate(late);
    QString inside;
    // Set before the rename, as the action runs from within renameBuddy(). It reads the name
    // through the handle taken earlier and leaves it in a local for the check after the call.
    StandIn::Record::instance().runInside("rename", [&] { inside = ania.getDisplay(); });
    QVERIFY(KelvoRoster::getInstance()->renameBuddy(ania, "Ania Nowak"));
    QCOMPARE(inside, seenInside);
    QCOMPARE(ania.getDisplay(), QString("Ania Nowak"));
    // The account and the contact are added anew after the reset, and setRenamesApplyLate() is not
    // called again, so both rows must now see the new name inside.
    StandIn::resetHost();
    account = KelvoAccountManager::getInstance()->addAccount("gg/1", "gg");
    const KelvoBuddy again = StandIn::addContact(account, spec);
    StandIn::Record::instance().runInside("rename", [&] { inside = again.getDisplay(); });
    KelvoRoster::getInstance()->renameBuddy(again, "Ania Nowak");
    // In the late row this still held "Ania" from the first rename, so there the check passes only
    // if the second action ran and saw the new name.
    QCOMPARE(inside, QString("Ania Nowak"));
}

// The owner is the fourth argument. Two entries of "one" are added with an entry of "two" between
// them, so the lookup has to pick by owner, and it gives them in the order they were added.
void tst_StandIn::customEntriesByOwner()
{
    KelvoRoster *roster = KelvoRoster::getInstance();
    roster->addCustom("a", "G1", "", "one", noArgs(), "", "", "");
    const KelvoBuddyCustom b = roster->addCustom("b", "G2", "", "two", noArgs(), "", "", "");
    roster->addCustom("c", "G1", "", "one", noArgs(), "", "", "");
    QStringList ones;
    for (const KelvoBuddyCustom &custom : roster->getCustomBuddiesByOwner("one"))
        ones << custom.getDisplay();
    QCOMPARE(ones, (QStringList() << "a"
                                  << "c"));
    // The handle stays but its entry goes: b is const and was not touched here, yet it stops being
    // valid once the entry is removed.
    QVERIFY(b.isValid());
    roster->removeCustom(b);
    QVERIFY(!b.isValid());
    QVERIFY(roster->getCustomBuddiesByOwner("two").isEmpty());
    roster->removeCustom(b); // not on the roster any more: nothing changes
    // The entries left are a and c; the second removal of b took neither of them.
    QCOMPARE(StandIn::customs().size(), 2);
}

// Adding a group under a name already there gives back the group that has it.
void tst_StandIn::groupsAreReusedByName()
{
    KelvoRoster *roster = KelvoRoster::getInstance();
    const KelvoBuddyGroup first = roster->addGroup("G");
    const KelvoBuddyGroup again = roster->addGroup("G");
    QVERIFY(first.isValid());
    // Compares the entries themselves, as equal names would not show that both handles stand for
    // one group.
    QCOMPARE(again.entry(), first.entry());
    QCOMPARE(StandIn::groups().size(), 1);
    // Both calls are recorded, though the second made no new group.
    QCOMPARE(StandIn::Record::instance().callsOf("addGroup").size(), 2);
    QVERIFY(!KelvoBuddyGroup().isValid());
}

void tst_StandIn::snapshotIsTheRosterAtThatMoment()
{
    KelvoAccountConnection *first = StandIn::addAccount("gg/1", "gg", true);
    // An account with no protocol and not logged in, to be told from the first by both fields.
    StandIn::addAccount("none", "", false);
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania";
    spec.extra << KelvoField::dateInfo("birthday", QDate(1990, 6, 1));
    const KelvoBuddy ania = StandIn::addContact(first, spec);
    // The same spec serves for the second contact, so what differs is set again. The birthday has
    // to be cleared or Bartek would have it too; the check below that Ania still has hers shows
    // that her entry does not follow the spec.
    spec.id = "2";
    spec.display = "Bartek";
    spec.valid = false;
    spec.extra.clear();
    StandIn::addContact(first, spec);
    KelvoRoster *roster = KelvoRoster::getInstance();
    // B goes in before A, so the check on the groups below tells the order of adding from an
    // alphabetical one.
    roster->addGroup("B");
    roster->addGroup("A");
    roster->addCustom("Ania", "A", "", "bonavo", noArgs(), "", "", "");
    // No group of this name was added. The entry still keeps the name, and the snapshot's groups
    // are only B and A.
    roster->addCustom("Celina", "Elsewhere", "", "other", noArgs(), "", "", "");

    const StandIn::RosterSnapshot snapshot = StandIn::rosterSnapshot();
    QCOMPARE(snapshot.accounts.size(), 2);
    const StandIn::RosterSnapshot::Account &account = snapshot.accounts.at(0);
    // The fields are joined into one string so that a single comparison covers them and a failure
    // prints them together. The login state becomes 1 or 0, which gives gg/1|gg|1.
    QCOMPARE(account.id + "|" + account.protocol + "|" + QString::number(account.loggedIn), QString("gg/1|gg|1"));
    QCOMPARE(snapshot.accounts.at(1).id + "|" + snapshot.accounts.at(1).protocol + "|"
                 + QString::number(snapshot.accounts.at(1).loggedIn),
             QString("none||0"));
    QCOMPARE(account.contacts.size(), 2);
    QCOMPARE(account.contacts.at(0).id + "=" + account.contacts.at(0).display, QString("1=Ania"));
    QVERIFY(account.contacts.at(0).valid);
    QCOMPARE(account.contacts.at(0).extra.size(), 1);
    QCOMPARE(account.contacts.at(0).extra.first().getDate(), QDate(1990, 6, 1));
    QCOMPARE(account.contacts.at(1).id + "=" + account.contacts.at(1).display, QString("2=Bartek"));
    // A contact that is not valid is listed all the same and marked as such.
    QVERIFY(!account.contacts.at(1).valid);
    QVERIFY(snapshot.accounts.at(1).contacts.isEmpty());
    QCOMPARE(snapshot.groups, (QStringList() << "B"
                                             << "A"));
    QCOMPARE(snapshot.entries.size(), 2);
    QCOMPARE(snapshot.entries.at(0).display + "|" + snapshot.entries.at(0).group + "|" + snapshot.entries.at(0).owner,
             QString("Ania|A|bonavo"));
    QCOMPARE(snapshot.entries.at(1).display + "|" + snapshot.entries.at(1).group + "|" + snapshot.entries.at(1).owner,
             QString("Celina|Elsewhere|other"));

    // Values, not handles: a later rename leaves the snapshot as it was.
    QVERIFY(roster->renameBuddy(ania, "Ania Nowak"));
    QCOMPARE(snapshot.accounts.at(0).contacts.at(0).display, QString("Ania"));
    // A snapshot taken now has the new name, so the old one above is not merely a rename that
    // failed.
    QCOMPARE(StandIn::rosterSnapshot().accounts.at(0).contacts.at(0).display, QString("Ania Nowak"));
}

// Four accounts for the cases of a protocol: needed first, needed again, put off until later, and
// none at all.
void tst_StandIn::accountsAddedWithTheirProtocol()
{
    StandIn::addAccount("gg/1", "gg", false);
    StandIn::addAccount("gg/2", "gg", true);
    // The account is there and logged in although its protocol is not registered.
    StandIn::addAccount("later/1", "later", true, StandIn::ProtocolComesLater);
    StandIn::addAccount("none", "", true);
    QStringList protocols;
    for (KelvoProtocol *protocol : KelvoPluginManager::getInstance()->getRegisteredProtocols())
        protocols << protocol->getPluginId();
    // Registered once, when first needed; never for none, nor when it comes later.
    QCOMPARE(protocols, QStringList() << "gg");
    // A + after the id stands for logged in and a - for not.
    QStringList accounts;
    for (KelvoAccountConnection *account : KelvoAccountManager::getInstance()->getAccounts())
        accounts << account->getId() + (account->isLoggedIn() ? "+" : "-");
    QCOMPARE(accounts, (QStringList() << "gg/1-"
                                      << "gg/2+"
                                      << "later/1+"
                                      << "none+"));
    // Logged in as set up: nothing is emitted.
    QCOMPARE(StandIn::Record::instance().calls().size(), 0);
}

// Follows one field of each kind from its default, through a change, to the value read back, then
// looks at what must be refused.
void tst_StandIn::settingsStore()
{
    ProbePlugin probe;
    probe.addPluginSettingsField(KelvoField::checkBox("Check", "c", true, "", QStringList()));
    // The numbers are the maximum, the minimum and the value, in this order: 0 to 10, starting at
    // 3.
    probe.addPluginSettingsField(KelvoField::spinBox("Spin", "s", 10, 0, 3, "", ""));
    probe.addPluginSettingsField(KelvoField::textEdit("Text", "t", "hello", ""));
    QVERIFY(probe.getPluginPref("c").isChecked());
    QCOMPARE(probe.getPluginPref("s").getIntValue(), 3);
    QCOMPARE(probe.getPluginPref("t").getText(), QString("hello"));

    QVERIFY(StandIn::setSetting(&probe, "c", false));
    QVERIFY(StandIn::setSetting(&probe, "s", 9));
    QVERIFY(StandIn::setSetting(&probe, "t", QString("bye")));
    // The type has to match the field's: a text is refused for a number even when it reads as one.
    // An id that was never registered is refused too.
    QVERIFY(!StandIn::setSetting(&probe, "s", QString("9")));
    QVERIFY(!StandIn::setSetting(&probe, "missing", true));
    QVERIFY(!probe.getPluginPref("c").isChecked());
    QCOMPARE(probe.getPluginPref("s").getIntValue(), 9);
    QCOMPARE(probe.getPluginPref("t").getText(), QString("bye"));
    // Asking for an unknown id does not fail: the field that comes back is of the kind Empty and
    // reads as false, 0 and no text.
    const KelvoField unknown = probe.getPluginPref("missing");
    QCOMPARE(unknown.getKind(), KelvoField::Empty);
    QVERIFY(!unknown.isChecked());
    QCOMPARE(unknown.getIntValue(), 0);
    QCOMPARE(unknown.getText(), QString());
}

// Handlers are picked by source and signal together and called in the order they connected. Here
// second() connects to gg before first() does, so it must be heard first.
void tst_StandIn::signalsReachHandlersInConnectionOrder()
{
    StandIn::registerProtocol("gg");
    QList<KelvoArg> args = QList<KelvoArg>() << KelvoArg(QString("x"));
    {
        ProbePlugin probe;
        QVERIFY(probe.slotConnect("gg", "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::second)));
        // The same signal name from another source. The emission from gg must not reach it, or
        // first:x would be heard twice.
        QVERIFY(probe.slotConnect(StandIn::CoreId, "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::first)));
        QVERIFY(probe.slotConnect("gg", "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::first)));
        // No source of this name is registered, so the call returns false.
        QVERIFY(!probe.slotConnect("nobody", "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::first)));
        StandIn::emitSignal("gg", "sig", args);
        // Nothing is connected to this signal, so it adds nothing to what was heard.
        StandIn::emitSignal("gg", "other", args);
        QCOMPARE(probe.heard, (QStringList() << "second"
                                             << "first:x"));
        // One for each call above: the connection to the unregistered source is counted too,
        // although slotConnect() returned false for it.
        QCOMPARE(StandIn::connectionCount(&probe), 4);
    }
    // The plugin's connections went with it.
    StandIn::emitSignal("gg", "sig", args);
}

// What a's handler does in the first emission. It stands outside the unnamed namespace next to its
// metatype declaration, which Qt needs to carry the value through a test data column.
enum DuringEmission { Connects, Destroys, EmitsAgain, DestroysInAnInnerEmission };
Q_DECLARE_METATYPE(DuringEmission)

void tst_StandIn::handlersActingDuringAnEmission_data()
{
    QTest::addColumn<DuringEmission>("during");
    QTest::addColumn<QStringList>("first");  // the emission a's handler acts in
    QTest::addColumn<QStringList>("second"); // the one after it
    // a, b and c connect in this order; a's handler acts, the first time.
    QTest::newRow("a connection made during it is called from the next one") << Connects
                                                                             << (QStringList() << "a"
                                                                                               << "b"
                                                                                               << "c")
                                                                             << (QStringList() << "a"
                                                                                               << "b"
                                                                                               << "c"
                                                                                               << "c");
    // b's turn had not come when a deleted it, so the same emission goes from a straight to c.
    QTest::newRow("a plugin destroyed during it is not called") << Destroys
                                                                << (QStringList() << "a"
                                                                                  << "c")
                                                                << (QStringList() << "a"
                                                                                  << "c");
    // The outer emission calls a, whose step emits again: a, now without a step, then b and c.
    // Only then does the outer one go on to b and c, which makes a, a, b, c, b, c.
    QTest::newRow("an emission inside a handler calls them all, then the outer one goes on") << EmitsAgain
                                                                                             << (QStringList() << "a"
                                                                                                               << "a"
                                                                                                               << "b"
                                                                                                               << "c"
                                                                                                               << "b"
                                                                                                               << "c")
                                                                                             << (QStringList() << "a"
                                                                                                               << "b"
                                                                                                               << "c");
    // The outer emission calls a, which emits again; the inner one calls a, which now deletes b.
    // The inner one goes on to c, then the outer one to c: a, a, c, c.
    QTest::newRow("a plugin destroyed inside an inner emission is passed over by both") << DestroysInAnInnerEmission
                                                                                        << (QStringList() << "a"
                                                                                                          << "a"
                                                                                                          << "c"
                                                                                                          << "c")
                                                                                        << (QStringList() << "a"
                                                                                                          << "c");
}

// Sets the step of a for the row, emits twice, and compares what was heard each time. The step
// runs once, so the second emission shows the state it left behind.
void tst_StandIn::handlersActingDuringAnEmission()
{
    QFETCH(DuringEmission, during);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    StandIn::registerProtocol("gg");
    QStringList heard;
    ActingPlugin a("a", &heard);
    // On the heap, unlike the other two, so that a step can delete it in the middle of an
    // emission.
    ActingPlugin *b = new ActingPlugin("b", &heard);
    ActingPlugin c("c", &heard);
    QVERIFY(a.connectTo("gg", "sig"));
    QVERIFY(b->connectTo("gg", "sig"));
    QVERIFY(c.connectTo("gg", "sig"));
    // Takes no part in the emissions of sig; it is there to show at the end that another signal's
    // connections came through.
    QVERIFY(c.connectTo("gg", "other"));
    switch (during) {
    case Connects:
        // This is c's second connection to the same signal. Both count, so c is heard once in the
        // emission under way and twice in the next.
        a.step = [&c] { c.connectTo("gg", "sig"); };
        break;
    case Destroys:
        // Captured by reference, so that the pointer of the test itself becomes null and the
        // delete at the end does nothing.
        a.step = [&b] {
            delete b;
            b = nullptr;
        };
        break;
    case EmitsAgain:
        a.step = [] { StandIn::emitSignal("gg", "sig"); };
        break;
    case DestroysInAnInnerEmission:
        // The outer step gives a its next step before it emits, so the handler finds that one when
        // the inner emission reaches it. Deleting b there happens with two emissions under way,
        // both of which still had b ahead of them.
        a.step = [&a, &b] {
            a.step = [&b] {
                delete b;
                b = nullptr;
            };
            StandIn::emitSignal("gg", "sig");
        };
        break;
    }
    StandIn::emitSignal("gg", "sig");
    QCOMPARE(heard, first);
    // Cleared so that the second list holds the second emission alone.
    heard.clear();
    StandIn::emitSignal("gg", "sig");
    QCOMPARE(heard, second);
    // The other signal of the source was not disturbed.
    heard.clear();
    StandIn::emitSignal("gg", "other");
    QCOMPARE(heard, QStringList() << "c");
    // Needed for the rows that leave b alive; in the others the pointer is null by now.
    delete b;
}

// The refusal is for one signal of one source: another signal of the same source still connects. A
// refused connection is neither called nor counted, so the count is 1.
void tst_StandIn::refusedConnectionUntilReset()
{
    StandIn::registerProtocol("gg");
    StandIn::refuseConnection("gg", "sig");
    ProbePlugin probe;
    QVERIFY(!probe.slotConnect("gg", "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::first)));
    QVERIFY(probe.slotConnect("gg", "other", static_cast<KelvoSignalHandler>(&ProbePlugin::second)));
    StandIn::emitSignal("gg", "sig");
    QVERIFY(probe.heard.isEmpty());
    QCOMPARE(StandIn::connectionCount(&probe), 1);

    // The probe outlives the reset and tries the same connection again. The protocol is registered
    // once more first, because a source that is not registered makes slotConnect() return false as
    // well.
    StandIn::resetHost();
    StandIn::registerProtocol("gg");
    QVERIFY(probe.slotConnect("gg", "sig", static_cast<KelvoSignalHandler>(&ProbePlugin::first)));
}

// On Windows the clock's reach has tests of its own (tst_clockredirect).
void tst_StandIn::clockAnswersForQDate()
{
    // Held to the end of the test, as QDate::currentDate() is to follow the clock in all the
    // checks below.
    const ProgramClock program;
    QVERIFY(program.isReached());
    QVERIFY(StandIn::Clock::isInEffect());
    // A leap day, which exists because 2028 divides by four.
    StandIn::Clock::setDate(QDate(2028, 2, 29));
    QCOMPARE(QDate::currentDate(), QDate(2028, 2, 29));
    StandIn::Clock::useSystemDate();
    QCOMPARE(QDate::currentDate(), QDateTime::currentDateTime().date());
}

void tst_StandIn::recordKeepsWhatItIsTold_data()
{
    // The bound on the record while the five calls are made.
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("laterKept"); // set after the calls
    QTest::addColumn<QStringList>("left");
    QTest::newRow("everything, by default") << int(StandIn::Record::KeepAll) << int(StandIn::Record::KeepAll)
                                            << (QStringList() << "0"
                                                              << "1"
                                                              << "2"
                                                              << "3"
                                                              << "4");
    // A bound of 0 leaves no call in the record; the observer must still be told of all five.
    QTest::newRow("nothing, for a consumer that drains it") << 0 << 0 << QStringList();
    // Of the calls 0 to 4 the newest stay, in their order.
    QTest::newRow("the latest two") << 2 << 2
                                    << (QStringList() << "3"
                                                      << "4");
    // All five are kept at first; the bound of 1 then leaves only the call 4, without a further
    // call having to come in.
    QTest::newRow("a bound set later drops the oldest at once")
        << int(StandIn::Record::KeepAll) << 1 << (QStringList() << "4");
}

// Makes five numbered calls under one bound, then sets the other, and compares what the record
// still holds with what the observer was told. The bound must never touch the observer's part.
void tst_StandIn::recordKeepsWhatItIsTold()
{
    QFETCH(int, kept);
    QFETCH(int, laterKept);
    QFETCH(QStringList, left);
    StandIn::Record &record = StandIn::Record::instance();
    QStringList observed;
    record.setObserver([&observed](const StandIn::Call &call) { observed << call.value("n").toString(); });
    record.setKept(kept);
    for (int i = 0; i < 5; ++i)
        record.append(StandIn::Call{"notify", {}}.with("n", QString::number(i)));
    record.setKept(laterKept);
    QStringList kepts;
    for (const StandIn::Call &call : record.calls())
        kepts << call.value("n").toString();
    // The record is one object for the whole program and the observer writes to a local list, so
    // it has to go before this function returns. It goes ahead of the comparisons because a failed
    // QCOMPARE returns at once.
    record.setObserver(nullptr);
    record.setKept(StandIn::Record::KeepAll);

    QCOMPARE(kepts, left);
    QCOMPARE(observed, QStringList() << "0"
                                     << "1"
                                     << "2"
                                     << "3"
                                     << "4");
}

// The host builds a call only when something takes it; whatever does must
// still get it, a query and a change alike.
void tst_StandIn::callsReachWhatWantsThem_data()
{
    // The first four columns set up who wants calls; the last three say which of the two calls
    // each of them must get: the record, the observer and the actions run inside.
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("observed");
    QTest::addColumn<bool>("queriesKept");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("acted");
    // The two calls the test makes: getPluginPref only asks, notify is a change.
    const QStringList both = QStringList() << "getPluginPref"
                                           << "notify";
    const QStringList change = QStringList() << "notify";
    const QStringList none;
    // Leaving queries out drops getPluginPref from the record and keeps notify.
    QTest::newRow("kept, queries left out")
        << int(StandIn::Record::KeepAll) << false << false << false << change << none << none;
    QTest::newRow("kept, queries too") << int(StandIn::Record::KeepAll) << false << true << false << both << none
                                       << none;
    QTest::newRow("observed only") << 0 << true << true << false << none << both << none;
    // Leaving queries out holds for the observer but not for the actions: the one set for
    // getPluginPref must still run.
    QTest::newRow("observed, queries left out, actions") << 0 << true << false << true << none << change << both;
    // With a bound of 0 and no observer, the actions alone have to be enough for both calls to be
    // made out.
    QTest::newRow("neither kept nor observed, actions") << 0 << false << true << true << none << none << both;
    QTest::newRow("nothing wants them") << 0 << false << false << false << none << none << none;
}

// Sets up the takers the row asks for, makes one query and one change, and compares what each
// taker got. Takers the row leaves out must end with an empty list.
void tst_StandIn::callsReachWhatWantsThem()
{
    QFETCH(int, kept);
    QFETCH(bool, observed);
    QFETCH(bool, queriesKept);
    QFETCH(bool, actions);
    QFETCH(QStringList, left);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, acted);
    StandIn::Record &record = StandIn::Record::instance();
    QStringList seenCalls;
    QStringList actedIn;
    if (observed)
        record.setObserver([&seenCalls](const StandIn::Call &call) { seenCalls << call.ev; });
    record.setKept(kept);
    record.setQueriesKept(queriesKept);
    if (actions) {
        // One action for each call, so the list shows which of them ran its action.
        record.runInside("getPluginPref", [&actedIn] { actedIn << "getPluginPref"; });
        record.runInside("notify", [&actedIn] { actedIn << "notify"; });
    }
    ProbePlugin probe;
    // No field c was registered, and the answer is not looked at; only the call itself matters
    // here.
    probe.getPluginPref("c");
    probe.postNotification("info_notify", "probe", "hello", QString(), QString(), KelvoPluginAction(),
                           QList<KelvoArg>());
    QStringList leftCalls;
    for (const StandIn::Call &call : record.calls())
        leftCalls << call.ev;
    // The observer writes to a local list, so it is taken off before any comparison can end the
    // function.
    record.setObserver(nullptr);
    record.setKept(StandIn::Record::KeepAll);

    QCOMPARE(leftCalls, left);
    QCOMPARE(seenCalls, seen);
    QCOMPARE(actedIn, acted);
}

QTEST_GUILESS_MAIN(tst_StandIn)
#include "tst_standin.moc"
