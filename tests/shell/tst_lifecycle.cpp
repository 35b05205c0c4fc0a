// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "projectversion.h"
#include "usertexts.h"

#include <hostcontrol.h>

#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

#include <QtTest/QtTest>

#include <functional>
#include <initializer_list>

namespace {
// The first five log lines of a load, in order. With loadedLine after them they make the six lines
// that the tests cut out with mid(0, 6); with the groups option on, groupLines comes in between
// and makes seven. They are compared whole, so the dots, trailing spaces and line ends count.
const QStringList loadLines = QStringList() << ProjectVersion::logStarted << "Kelvo Plugin Manager \n"
                                            << "Signals connected \n"
                                            << "ClearBDB()\n"
                                            << "Checking if group option is active \n";
// Written last, once the load has gone through to its end. A load that is ended from inside one of
// its own host calls leaves this line out, which is how the nested cases tell the two apart.
const QString loadedLine = "plugin loaded successfully\n";
// Stands between loadLines and loadedLine, and only when chkb_grupa is on at the load.
const QStringList groupLines = QStringList() << "Grouping option is active - creating contacts groups \n";
// The restoration with no account logged in and nothing to restore.
const QStringList emptyReset = QStringList() << "Clear_grupy()\n"
                                             << "Clearing all changes made by plugin.... \n"
                                             << "Kelvo Roster Kelvo Account Manager..\n"
                                             << "ClearBDB()\n";

// Gives a recorded "connect" call as "source:signal", such as "gg:account_logged_in", so that
// whole lists of connections can be compared and sorted as plain strings.
QString connection(const StandIn::Call &call)
{
    return call.value("source").toString() + ":" + call.value("signal").toString();
}

// The connections asked for since the calls were last cleared, in the order they were made. One
// that the messenger refused is listed too: loadAnswersProtocolLoadedConnection counts three with
// one of them refused. A signal connected twice shows up twice.
QStringList connections(const PluginFixture &host)
{
    QStringList result;
    for (const StandIn::Call &call : host.calls("connect"))
        result << connection(call);
    return result;
}
} // namespace

// loadPlugin, unloadPlugin and the handlers of the messenger's signals.
class tst_Lifecycle : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot whose name ends in
    // _data is not a test: it fills the table for the function of the same name, which then runs
    // once for each row. The two names have to change together.
    void loadConnectsEveryProtocolInOrder_data();
    void loadConnectsEveryProtocolInOrder();
    void loadAnswersProtocolLoadedConnection_data();
    void loadAnswersProtocolLoadedConnection();
    void groupsCreatedOnlyWhenCheckedAtLoad_data();
    void groupsCreatedOnlyWhenCheckedAtLoad();
    void unloadAndQuitLogAndClose_data();
    void unloadAndQuitLogAndClose();
    void secondCloseAddsNothing();
    void reloadStartsNewLog();
    void eachSignalConnectedOnce_data();
    void eachSignalConnectedOnce();
    void quitAfterUnloadRestoresOnceMore();
    void loadWhileLoaded_data();
    void loadWhileLoaded();
    void protocolLoadedLater_data();
    void protocolLoadedLater();
    void accountLoggedInDoesNothing();
    void refusedProtocolLoadedStillReminds();
    void resetInsideLoad_data();
    void resetInsideLoad();
    void quitInsideTheFirstConnectionIsNotHeard_data();
    void quitInsideTheFirstConnectionIsNotHeard();
    void quitInsideALaterLoad();
    void quitInsideAGroupsMaking_data();
    void quitInsideAGroupsMaking();
    void loadInsideLoad_data();
    void loadInsideLoad();
    void loadInsideUnload_data();
    void loadInsideUnload();
    void loadInsideTheFirstConnections_data();
    void loadInsideTheFirstConnections();
};

// The expected list holds the order as well as the content: first account_logged_in of each
// registered protocol, then the core's two signals, which are connected even when there is no
// protocol at all.
void tst_Lifecycle::loadConnectsEveryProtocolInOrder_data()
{
    QTest::addColumn<QStringList>("protocols");
    QTest::addColumn<QStringList>("expected");
    const QStringList core = QStringList() << "__KelvoPluginCore:app_quitting"
                                           << "__KelvoPluginCore:protocol_loaded";
    QTest::newRow("no protocol") << QStringList() << core;
    QTest::newRow("one") << (QStringList() << "gg") << (QStringList() << "gg:account_logged_in") + core;
    // The ids are out of alphabetical order on purpose of the check: xmpp has to come before gg,
    // so a load that sorted the protocols would fail this row.
    QTest::newRow("two, in list order") << (QStringList() << "xmpp"
                                                          << "gg")
                                        << (QStringList() << "xmpp:account_logged_in"
                                                          << "gg:account_logged_in")
                                               + core;
}

void tst_Lifecycle::loadConnectsEveryProtocolInOrder()
{
    QFETCH(QStringList, protocols);
    QFETCH(QStringList, expected);
    PluginFixture host;
    // The protocols must be registered before the load, which connects those it finds then. One
    // that comes later is connected through the protocol_loaded handler, as protocolLoadedLater
    // tests.
    for (const QString &id : protocols)
        StandIn::registerProtocol(id);
    host.load();
    // Compared unsorted, unlike in eachSignalConnectedOnce, because here the order is what is
    // tested.
    QCOMPARE(connections(host), expected);
    host.unload();
    // The unload has added its closing lines by now, so only the first six lines, those of the
    // load, are compared.
    QCOMPARE(host.logLines().mid(0, 6), loadLines + (QStringList() << loadedLine));
}

// The answer of loadPlugin follows one connection only, that of the core's protocol_loaded.
// Refusing app_quitting or a protocol's account_logged_in still leaves it true.
void tst_Lifecycle::loadAnswersProtocolLoadedConnection_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("answer");
    // An empty source means that nothing is refused; the test skips refuseConnection for it.
    QTest::newRow("every connection made") << ""
                                           << "" << true;
    QTest::newRow("protocol_loaded refused") << StandIn::CoreId << "protocol_loaded" << false;
    QTest::newRow("app_quitting refused") << StandIn::CoreId << "app_quitting" << true;
    QTest::newRow("a protocol's account_logged_in refused") << "gg"
                                                            << "account_logged_in" << true;
}

void tst_Lifecycle::loadAnswersProtocolLoadedConnection()
{
    QFETCH(QString, source);
    QFETCH(QString, signal);
    QFETCH(bool, answer);
    PluginFixture host;
    StandIn::registerProtocol("gg");
    if (!source.isEmpty())
        StandIn::refuseConnection(source, signal);
    // The refusal has to be set up before this call, since the load makes all its connections, and
    // takes its answer from them, within it.
    QCOMPARE(host.load(), answer);
    // A refusal stops nothing else of the load.
    QCOMPARE(connections(host).size(), 3);
    host.unload();
    QCOMPARE(host.logLines().mid(0, 6), loadLines + (QStringList() << loadedLine));
}

void tst_Lifecycle::groupsCreatedOnlyWhenCheckedAtLoad_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("unchecked") << false;
    QTest::newRow("checked") << true;
}

// The option is read during the load, so it is set between making the fixture and loading.
void tst_Lifecycle::groupsCreatedOnlyWhenCheckedAtLoad()
{
    QFETCH(bool, checked);
    PluginFixture host;
    host.set("chkb_grupa", checked);
    host.load();
    QStringList names;
    for (const StandIn::Call &call : host.calls("addGroup"))
        names << call.value("name").toString();
    // The order matters too: the groups are made for 14 days, then 7 days, then today.
    // quitInsideAGroupsMaking relies on the same order when it counts addGroup calls.
    const QStringList expected = checked ? (QStringList()
                                            << UserTexts::group14() << UserTexts::group7() << UserTexts::groupToday())
                                         : QStringList();
    QCOMPARE(names, expected);
    host.unload();
    // Checked, the load writes five lines, the line about the groups and the closing "loaded"
    // line, seven in all; unchecked, the group line is missing and six are left.
    QCOMPARE(host.logLines().mid(0, checked ? 7 : 6),
             loadLines + (checked ? groupLines : QStringList()) + (QStringList() << loadedLine));
    // The groups stay on the roster after unload; only entries are removed.
    QCOMPARE(StandIn::groups().size(), names.size());
}

// Unloading and quitting do the same restoration and write the same emptyReset lines for it. They
// differ in the line before and the line after, and the two last lines differ even in the space
// before the line end, so neither can stand in for the other.
void tst_Lifecycle::unloadAndQuitLogAndClose_data()
{
    QTest::addColumn<bool>("quit");
    QTest::addColumn<QStringList>("closing");
    QTest::newRow("unload") << false
                            << (QStringList() << "Unloading plugin started....\n") + emptyReset
                                   + (QStringList() << "Plugin ready for unload - LOGGING STOPPED. \n");
    QTest::newRow("app quitting") << true
                                  << (QStringList() << "Kelvo closing ... preparing for plugin unload..\n") + emptyReset
                                         + (QStringList() << "App Quiting - LOGGING STOPPED.\n");
}

// Compares the whole log, not just its start: a line too many anywhere between the load and the
// closing fails the test.
void tst_Lifecycle::unloadAndQuitLogAndClose()
{
    QFETCH(bool, quit);
    QFETCH(QStringList, closing);
    PluginFixture host;
    host.load();
    if (quit)
        host.quit();
    else
        host.unload();
    QCOMPARE(host.logLines(), loadLines + (QStringList() << loadedLine) + closing);
}

// A quit closes the log and an unload follows it, as can happen when the messenger shuts down. The
// second close must neither add its own lines nor begin the log anew.
void tst_Lifecycle::secondCloseAddsNothing()
{
    PluginFixture host;
    host.load();
    host.quit();
    // The raw bytes are kept rather than the split lines, so that the comparison after the unload
    // notices any change to the log at all.
    const QByteArray afterQuit = host.log();
    host.unload();
    QCOMPARE(host.log(), afterQuit);
    // The log is bytes here, so the wanted text goes through stored() to be compared in the same
    // form. On failure the last 200 bytes are shown.
    QVERIFY2(afterQuit.endsWith(PluginFixture::stored("App Quiting - LOGGING STOPPED.\n")),
             afterQuit.right(200).constData());
}

// What a second load in the same library keeps and what it does afresh: connections and the date
// of the last tick are kept, the log is begun again, and the groups are asked for again.
void tst_Lifecycle::reloadStartsNewLog()
{
    PluginFixture host;
    host.set("chkb_grupa", true);
    StandIn::registerProtocol("gg");
    host.load();
    host.tick();
    host.unload();
    host.clearCalls();

    // Connected in the first load for the library's whole life.
    QVERIFY(host.load());
    // No connection is made this time, and yet the load above answered true: the answer to
    // protocol_loaded is kept from the first load.
    QCOMPARE(connections(host), QStringList());
    // The calls were cleared before the reload, so these three are the second load's own. That the
    // roster still holds three groups at the end shows that asking again made no duplicates.
    QCOMPARE(host.calls("addGroup").size(), 3);
    // The same date: the first tick after the reload does not reset again.
    host.tick();
    host.unload();
    const QStringList lines = host.logLines();
    // The first line is a start line and there is just one of them, so the lines of the first
    // load, its tick and its unload are gone from the log.
    QCOMPARE(lines.first(), loadLines.first());
    QCOMPARE(lines.count(loadLines.first()), 1);
    QVERIFY(!lines.contains("Detected changed date - cleared plugin db...\n"));
    // The groups were reused, not made again.
    QCOMPARE(StandIn::groups().size(), 3);
}

// Each step is "load", "unload" or "quit"; any other word is the id of a protocol that the core
// announces with protocol_loaded. The expected list covers the whole run of steps, not the last
// load alone.
void tst_Lifecycle::eachSignalConnectedOnce_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("refuseProtocolLoaded");
    QTest::addColumn<QStringList>("expected");
    // What the first load connects with gg registered, and all that any number of later loads may
    // add up to.
    const QStringList atLoad = QStringList() << "gg:account_logged_in"
                                             << "__KelvoPluginCore:app_quitting"
                                             << "__KelvoPluginCore:protocol_loaded";
    const QStringList irc = QStringList() << "irc:account_logged_in";
    QTest::newRow("one load") << (QStringList() << "load") << false << atLoad;
    QTest::newRow("loads and unloads") << (QStringList() << "load"
                                                         << "unload"
                                                         << "load"
                                                         << "unload"
                                                         << "load")
                                       << false << atLoad;
    QTest::newRow("quit, load again") << (QStringList() << "load"
                                                        << "quit"
                                                        << "load")
                                      << false << atLoad;
    QTest::newRow("two loads") << (QStringList() << "load"
                                                 << "load")
                               << false << atLoad;
    // The announcement of irc comes three times, twice in the first load and once after a reload,
    // and still leaves one connection for it.
    QTest::newRow("a later protocol loaded again and again") << (QStringList() << "load"
                                                                               << "irc"
                                                                               << "irc"
                                                                               << "unload"
                                                                               << "load"
                                                                               << "irc")
                                                             << false << atLoad + irc;
    // The load has already connected gg, so its announcement afterwards must find that out and
    // connect nothing.
    QTest::newRow("protocol_loaded of a protocol connected at load") << (QStringList() << "load"
                                                                                       << "gg")
                                                                     << false << atLoad;
    // Connected by the next load, with the protocols registered then.
    QTest::newRow("a protocol loaded while unloaded") << (QStringList() << "load"
                                                                        << "unload"
                                                                        << "irc"
                                                                        << "load")
                                                      << false << atLoad + irc;
    // An announcement that arrives while the plugin is unloaded connects nothing by itself;
    // compare the row above, where the load after it does.
    QTest::newRow("a protocol loaded while unloaded, never loaded again") << (QStringList() << "load"
                                                                                            << "unload"
                                                                                            << "irc")
                                                                          << false << atLoad;
    // The refused connection is not tried again: protocol_loaded stands once in the list although
    // there are two loads, and both loads answer false.
    QTest::newRow("refused, every load answers so") << (QStringList() << "load"
                                                                      << "unload"
                                                                      << "load")
                                                    << true << atLoad;
}

// The messenger has no disconnect and calls a handler once per connection:
// each signal of each source is connected once in the library's life.
void tst_Lifecycle::eachSignalConnectedOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, refuseProtocolLoaded);
    QFETCH(QStringList, expected);
    PluginFixture host;
    KelvoPlugin *gg = StandIn::registerProtocol("gg");
    if (refuseProtocolLoaded)
        StandIn::refuseConnection(StandIn::CoreId, "protocol_loaded");
    // What each "load" step answered, in order, for the comparison at the end.
    QList<bool> answers;
    for (const QString &step : steps) {
        if (step == "load") {
            answers << host.load();
        } else if (step == "unload") {
            host.unload();
        } else if (step == "quit") {
            host.quit();
        } else {
            // A protocol that comes up while the messenger runs.
            KelvoPlugin *protocol = step == "gg" ? gg : KelvoPluginManager::getInstance()->findProtocol(step);
            // A protocol already registered under this id is announced again as the same object.
            // Only the first "irc" step registers one, so repeated steps look to the plugin like
            // the same protocol coming up again.
            if (!protocol)
                protocol = StandIn::registerProtocol(step);
            StandIn::emitSignal(StandIn::CoreId, "protocol_loaded",
                                QList<KelvoArg>() << KelvoArg(step) << KelvoArg(protocol));
        }
    }
    // The order depends on the steps, so both lists are sorted. Sorting keeps duplicates, and a
    // signal connected twice still fails.
    QStringList made = connections(host);
    made.sort();
    QStringList wanted = expected;
    wanted.sort();
    QCOMPARE(made, wanted);
    // Builds a list as long as answers with one value throughout: load, unload, load with the
    // refusal wants false, false. Without the refusal each load has to answer true.
    QCOMPARE(answers, QVector<bool>(answers.size(), !refuseProtocolLoaded).toList());
}

// The app_quitting connection outlives an unload, so a quit still reaches the unloaded plugin and
// restores the roster. Two rounds of load and unload come first to show that the handler does not
// run once for each load.
void tst_Lifecycle::quitAfterUnloadRestoresOnceMore()
{
    PluginFixture host;
    KelvoAccountConnection *account = host.addAccount("gg/1");
    const KelvoBuddy ania = host.addContact(account, "1", "Ania");
    host.load();
    host.unload();
    host.load();
    host.unload();
    // A mark's text the name gained after the unload comes off at quitting,
    // once, in its full sequence.
    StandIn::setDisplay(ania, "Ania * urodziny za 7 dni");
    host.clearCalls();
    host.quit();
    // One rename and nothing else: the mark comes off in a single step. The plugin had put none on
    // here, as there was neither a birthday nor a tick, so it is recognised by its text.
    QCOMPARE(host.events(), QStringList() << "rename");
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
}

// All three rows must end the same way. The empty one leaves the plugin loaded, so that the second
// load has to do the unloading itself.
void tst_Lifecycle::loadWhileLoaded_data()
{
    QTest::addColumn<QString>("between");
    QTest::newRow("unload between") << "unload";
    QTest::newRow("quit between") << "quit";
    QTest::newRow("nothing between") << "";
}

// A second load without an unload comes to what an unload and a load give.
void tst_Lifecycle::loadWhileLoaded()
{
    QFETCH(QString, between);
    PluginFixture host;
    host.set("chkb_bday", true);
    host.set("chkb_grupa", true);
    // The fixture's date is 1 June 2026, so a birthday on 15 June is 14 days away, which is where
    // the texts below get their number.
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 15));
    host.load();
    host.tick();
    if (between == "unload")
        host.unload();
    else if (between == "quit")
        host.quit();
    host.load();
    host.tick(2);

    QStringList notified;
    for (const StandIn::Call &call : host.calls("notify"))
        notified << call.value("text").toString();
    // The calls are not cleared between the loads: one notification is from the tick before the
    // second load and one from the first tick after it. The second of the two later ticks adds
    // none.
    QCOMPARE(notified, (QStringList() << "Ania ma za 14 dni urodziny !"
                                      << "Ania ma za 14 dni urodziny !"));
    // The mark stands once. Had the second load not taken off the first one's mark, or had it lost
    // the plain name, the name would now carry the text twice.
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 14 dni");
    QCOMPARE(StandIn::customs().size(), 1);
    // The entry in the group bears the plain name, without the mark that the contact itself
    // carries at this point.
    QCOMPARE(StandIn::customs().first().getDisplay(), QString("Ania"));
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
    // These are the second load's lines. The log was begun again even where nothing came between
    // the loads.
    QCOMPARE(host.logLines().mid(0, 7), loadLines + groupLines + (QStringList() << loadedLine));
}

// The handler takes the protocol from the second argument. It has to cope with a list that is too
// short and with a second argument of another kind; in both cases it connects nothing.
void tst_Lifecycle::protocolLoadedLater_data()
{
    QTest::addColumn<int>("argumentCount");
    QTest::addColumn<bool>("withPlugin");
    QTest::addColumn<bool>("connects");
    QTest::newRow("plugin second") << 2 << true << true;
    // withPlugin has no effect in this row, as the second argument is never added.
    QTest::newRow("one argument only") << 1 << true << false;
    QTest::newRow("no arguments") << 0 << false << false;
    QTest::newRow("second carries no plugin") << 2 << false << false;
}

void tst_Lifecycle::protocolLoadedLater()
{
    QFETCH(int, argumentCount);
    QFETCH(bool, withPlugin);
    QFETCH(bool, connects);
    PluginFixture host;
    host.load();
    host.clearCalls();

    // Registered after the load, so the load cannot have connected it. A connection recorded from
    // here on can only come from the handler.
    KelvoProtocol *protocol = StandIn::registerProtocol("irc");
    QList<KelvoArg> args;
    if (argumentCount > 0)
        args << KelvoArg(QString("irc"));
    // The integer stands for a second argument that is there but holds no plugin.
    if (argumentCount > 1)
        args << (withPlugin ? KelvoArg(protocol) : KelvoArg(1));
    StandIn::emitSignal(StandIn::CoreId, "protocol_loaded", args);

    QCOMPARE(connections(host), connects ? (QStringList() << "irc:account_logged_in") : QStringList());
    if (connects)
        QVERIFY(host.calls("connect").first().value("result").toBool());
    host.unload();
    const QStringList lines = host.logLines();
    // Both lines are wanted in every row, one right after the other: the handler writes them even
    // when the arguments give it nothing to connect. value() gives an empty string past the end,
    // so a missing second line fails the comparison instead of stopping the program.
    const int at = lines.indexOf("Singal handler - proto loaded is beeing processed ... \n");
    QVERIFY(at > 0);
    QCOMPARE(lines.value(at + 1), QString("Signal handler - proto loaded processed \n"));
}

void tst_Lifecycle::accountLoggedInDoesNothing()
{
    PluginFixture host;
    // Added as not logged in, so that logIn below is a real change of state and sends the signal
    // after the load has connected it.
    KelvoAccountConnection *account = host.addAccount("gg/1", "gg", false);
    host.load();
    host.clearCalls();
    StandIn::logIn(account);
    // Checks calls of every kind, not just changes to the roster: the handler does not even ask
    // the host for anything.
    QVERIFY(host.calls().isEmpty());
    host.unload();
    // Nothing between the load and the unload: the handler writes no line.
    const QStringList expected = loadLines + (QStringList() << loadedLine << "Unloading plugin started....\n")
                                 + emptyReset.mid(0, 3) + (QStringList() << "KAM loop.\n") + emptyReset.mid(3)
                                 + (QStringList() << "Plugin ready for unload - LOGGING STOPPED. \n");
    QCOMPARE(host.logLines(), expected);
}

// The host told the plugin that it refused "protocol_loaded"; the plugin
// is loaded all the same and does its work.
void tst_Lifecycle::refusedProtocolLoadedStillReminds()
{
    // The false answer reports the refusal only. 8 June is 7 days from the fixture's date, and the
    // tick must notify and mark just as after a load that answered true.
    PluginFixture host;
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 8));
    StandIn::refuseConnection(StandIn::CoreId, "protocol_loaded");
    QCOMPARE(host.load(), false);
    host.tick();
    QCOMPARE(host.calls("notify").size(), 1);
    QCOMPARE(host.calls("notify").first().value("text").toString(), QString("Ania ma za 7 dni urodziny !"));
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
}

namespace {
// A contact whose birthday is that many days from the fixture's date, with
// every option on, and the protocol of its account registered.
void setUpBirthday(PluginFixture &host, int days)
{
    // The three options are for the groups, the marks and the wishes. With all of them on, a tick
    // on a reminder day touches each kind of host call the nested tests look for.
    host.set("chkb_grupa", true);
    host.set("chkb_bday", true);
    host.set("auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(2026, 6, 1).addDays(days).addYears(-30));
}

// What the plugin changed or told since the calls were last cleared, but
// for its connections.
QStringList deeds(const PluginFixture &host)
{
    // Connections are left out because they are made once in the library's life, so whether they
    // show up depends on earlier loads. The order of the other events is kept.
    QStringList result = host.events();
    result.removeAll("connect");
    return result;
}
} // namespace

void tst_Lifecycle::resetInsideLoad_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("closing");
    // The load's host calls, in its order: the protocol of the account
    // first, then the core's "app_quitting" and "protocol_loaded"; the
    // roster is asked for before the groups are made.
    const QList<QPair<QString, int> > calls = QList<QPair<QString, int> >()
                                              << qMakePair(QString("getRegisteredProtocols"), 1)
                                              << qMakePair(QString("connect"), 1) << qMakePair(QString("connect"), 2)
                                              << qMakePair(QString("connect"), 3)
                                              << qMakePair(QString("getPluginPref"), 1)
                                              << qMakePair(QString("rosterInstance"), 1)
                                              << qMakePair(QString("addGroup"), 1) << qMakePair(QString("addGroup"), 2)
                                              << qMakePair(QString("addGroup"), 3);
    // The tick after the reset checks that a timer event still inside the load finds the plugin
    // unloaded, and does not start the work the load was preparing.
    const QList<QStringList> resets = QList<QStringList>() << (QStringList() << "unload")
                                                           << (QStringList() << "unload"
                                                                             << "tick")
                                                           << (QStringList() << "quit")
                                                           << (QStringList() << "quit"
                                                                             << "tick");
    // Nine calls, four resets and three distances would make 108 rows. The skip takes out two
    // calls with two quits each at three distances, 12 rows, and 96 are left.
    for (const auto &call : calls) {
        for (const QStringList &inside : resets) {
            // The library's first load connects "app_quitting" second: a quit
            // before that is not heard (quitInsideTheFirstConnectionIsNotHeard).
            const bool unheard = call.first == "getRegisteredProtocols"
                                 || (call.first == "connect" && call.second == 1);
            if (inside.first() == "quit" && unheard)
                continue;
            // The first step decides the last log line. A tick that follows it writes nothing,
            // since the log is closed by then.
            const QString closing = inside.first() == "quit" ? "App Quiting - LOGGING STOPPED.\n"
                                                             : "Plugin ready for unload - LOGGING STOPPED. \n";
            // These are the days on which a reminder is due: 14 and 7 days ahead and the birthday
            // itself. On any of them a plugin that was wrongly still loaded would give itself away
            // at the next tick.
            for (int days : {14, 7, 0}) {
                const QString name = QString("%1 inside %2 #%3, birthday in %4 days")
                                         .arg(inside.size() > 1 ? inside.first() + " and a tick" : inside.first())
                                         .arg(call.first)
                                         .arg(call.second)
                                         .arg(days);
                QTest::newRow(qPrintable(name)) << call.first << call.second << inside << days << closing;
            }
        }
    }
}

// The user unloads the plugin, or the messenger quits, while the load is
// still under way: a host that runs its event loop inside one of the
// load's calls delivers it there. The plugin stays unloaded.
void tst_Lifecycle::resetInsideLoad()
{
    // The steps run inside the load's nth call of that name, and the load then goes on in the host
    // call's caller. So the load has to notice, after each host call, that it has been overtaken.
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(QStringList, inside);
    QFETCH(int, days);
    QFETCH(QString, closing);
    PluginFixture host;
    setUpBirthday(host, days);
    const QStringList before = host.roster();
    host.clearCalls();
    host.actInside(call, nth, inside);
    // The load answers true though the plugin is unloaded when it returns: the answer is still
    // that of the protocol_loaded connection.
    QCOMPARE(host.load(), true);
    // The closing line is the last one, so the overtaken load wrote nothing after it, not even
    // loadedLine.
    QCOMPARE(host.logLines().last(), closing);
    // Of the rest of the load, only its connections, made once in the
    // library's life whatever happens around them.
    QVERIFY(host.insideEnded() >= 0);
    // insideEnded() is the position in the events at which the steps inside were done; it is
    // checked first, since a call that never came would leave the steps unrun and the test without
    // meaning.
    QStringList afterInside = host.events().mid(host.insideEnded());
    afterInside.removeAll("connect");
    QCOMPARE(afterInside, QStringList());
    const QByteArray log = host.log();
    host.clearCalls();
    // Three ticks on a day when a reminder is due must do nothing: no event, no change to the
    // roster, no byte in the log.
    host.tick(3);
    QCOMPARE(host.events(), QStringList());
    QCOMPARE(host.roster(), before);
    QVERIFY(StandIn::customs().isEmpty());
    QCOMPARE(host.log(), log);

    // A later load works as ever.
    QCOMPARE(host.load(), true);
    host.tick(3);
    // On the birthday itself, with auto_send_wish on, two notifications come; 7 or 14 days ahead
    // there is one. Three ticks do not repeat them.
    QCOMPARE(host.calls("notify").size(), days == 0 ? 2 : 1);
    QCOMPARE(host.calls("addCustom").size(), 1);
    host.unload();
    QCOMPARE(host.roster(), before);
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Lifecycle::quitInsideTheFirstConnectionIsNotHeard_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("quit inside getRegisteredProtocols") << "getRegisteredProtocols";
    QTest::newRow("quit inside the first connection") << "connect";
}

// Before the library's first load has connected "app_quitting", a quit does
// not reach the plugin: the load goes on.
void tst_Lifecycle::quitInsideTheFirstConnectionIsNotHeard()
{
    // The counterpart of the rows that resetInsideLoad_data skips. The steps run inside the first
    // call of either kind, before app_quitting is connected as the second connection.
    QFETCH(QString, call);
    PluginFixture host;
    setUpBirthday(host, 7);
    host.clearCalls();
    host.actInside(call, 1, QStringList() << "quit");
    QCOMPARE(host.load(), true);
    host.tick();
    // The three groups come from the load, the other three events from the tick. The whole chain
    // shows that the quit left no trace in the plugin's state.
    QCOMPARE(deeds(host), (QStringList() << "addGroup"
                                         << "addGroup"
                                         << "addGroup"
                                         << "notify"
                                         << "rename"
                                         << "addCustom"));
    QVERIFY2(host.logLines().contains(loadedLine), host.log().constData());
}

// Once connected, a quit is heard from inside any call of a later load.
void tst_Lifecycle::quitInsideALaterLoad()
{
    // getRegisteredProtocols comes before any connection of a load, so a first load would miss
    // this quit. Here the connection from the first load is in place and the quit is heard.
    PluginFixture host;
    setUpBirthday(host, 7);
    host.load();
    host.unload();
    host.clearCalls();
    host.actInside("getRegisteredProtocols", 1,
                   QStringList() << "quit"
                                 << "tick");
    QCOMPARE(host.load(), true);
    host.tick(2);
    // Not even a connection is left to make, so the list can be compared without taking "connect"
    // out as resetInsideLoad does.
    QCOMPARE(host.events(), QStringList());
    QCOMPARE(host.logLines().last(), QString("App Quiting - LOGGING STOPPED.\n"));
}

// The group whose making the quit came inside of is still made, as the host finishes that call. So
// nth is also the number of groups that exist afterwards.
void tst_Lifecycle::quitInsideAGroupsMaking_data()
{
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("inside the first addGroup") << 1 << (QStringList() << UserTexts::group14());
    QTest::newRow("inside the second addGroup") << 2 << (QStringList() << UserTexts::group14() << UserTexts::group7());
    QTest::newRow("inside the third addGroup")
        << 3 << (QStringList() << UserTexts::group14() << UserTexts::group7() << UserTexts::groupToday());
}

// A quit while the load makes the special groups: the groups after it are
// never made, and a later load that makes none (the option off then, on
// again after it) puts no entry into one that was not made.
void tst_Lifecycle::quitInsideAGroupsMaking()
{
    QFETCH(int, nth);
    QFETCH(QStringList, made);
    PluginFixture host;
    // A birthday today belongs to the group for today, which is the third one made. Only the row
    // with nth 3 gets that far.
    setUpBirthday(host, 0);
    host.actInside("addGroup", nth, QStringList() << "quit");
    host.load();
    QCOMPARE(host.logLines().last(), QString("App Quiting - LOGGING STOPPED.\n"));
    QStringList groups;
    for (const KelvoBuddyGroup &group : StandIn::groups())
        groups << group.getDisplay();
    QCOMPARE(groups, made);

    // Switched off for the load, so that it makes no groups, and on again before the tick, so that
    // the tick wants to use one. The plugin has to know which groups it really has.
    host.set("chkb_grupa", false);
    host.load();
    host.set("chkb_grupa", true);
    host.clearCalls();
    host.tick();
    QCOMPARE(host.calls("notify").size(), 2);
    // The entry goes in only where the group for today was made before the quit. With nth 1 or 2
    // the notifications still come, but no entry is added.
    QCOMPARE(host.calls("addCustom").size(), nth == 3 ? 1 : 0);
}

// The calls are taken from the start, the middle and the end of a load. With the last addGroup the
// outer load has nearly finished, and a tick there already does the inner load's work.
void tst_Lifecycle::loadInsideLoad_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("inside");
    QTest::newRow("load inside getRegisteredProtocols") << "getRegisteredProtocols" << 1 << (QStringList() << "load");
    QTest::newRow("load inside the first addGroup") << "addGroup" << 1 << (QStringList() << "load");
    QTest::newRow("load and a tick inside the last addGroup") << "addGroup" << 3
                                                              << (QStringList() << "load"
                                                                                << "tick");
    QTest::newRow("unload, load inside getPluginPref") << "getPluginPref" << 1
                                                       << (QStringList() << "unload"
                                                                         << "load");
}

// A load from inside a load's call: the one under way ends there, as an
// unload would end it, and the inner one loads.
void tst_Lifecycle::loadInsideLoad()
{
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(QStringList, inside);
    PluginFixture host;
    setUpBirthday(host, 7);
    host.actInside(call, nth, inside);
    QCOMPARE(host.load(), true);
    host.tick(3);
    // The calls are counted over the whole test, nested steps included. One of each means that
    // neither the outer load nor the three later ticks repeated what the inner load's first tick
    // did.
    QCOMPARE(host.calls("notify").size(), 1);
    QCOMPARE(host.calls("rename").size(), 1);
    QCOMPARE(host.calls("addCustom").size(), 1);
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
    // The log is the inner load's, whole, and nothing of the outer one
    // follows it.
    const QStringList lines = host.logLines();
    QCOMPARE(lines.mid(0, 7), loadLines + groupLines + (QStringList() << loadedLine));
    // The outer load stops without writing its own "loaded" line, which would otherwise be the
    // second one.
    QCOMPARE(lines.count(loadedLine), 1);
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Lifecycle::loadInsideUnload_data()
{
    // "end" is the request that starts the restoration, "call" and "nth" are the point in it at
    // which the steps of "inside" are run.
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("inside");
    // The restoration's host calls, in its order: the group entries come off
    // first, then the marks.
    const QList<QPair<QString, int> > calls = QList<QPair<QString, int> >()
                                              << qMakePair(QString("rosterInstance"), 1)
                                              << qMakePair(QString("removeCustom"), 1)
                                              << qMakePair(QString("rosterInstance"), 2)
                                              << qMakePair(QString("accountManagerInstance"), 1)
                                              << qMakePair(QString("getLoggedInAccounts"), 1)
                                              << qMakePair(QString("rename"), 1);
    const QList<QStringList> steps = QList<QStringList>() << (QStringList() << "load")
                                                          << (QStringList() << "load"
                                                                            << "tick")
                                                          << (QStringList() << "load"
                                                                            << "unload")
                                                          << (QStringList() << "load"
                                                                            << "quit");
    // A second load unloads first.
    const QStringList ends = QStringList() << "unload"
                                           << "quit"
                                           << "load";
    // Three ends, six calls and four lists of steps give 72 rows, with names such as "load, tick
    // inside rename #1 of the second load's unload".
    for (const QString &end : ends) {
        for (const auto &call : calls) {
            for (const QStringList &inside : steps) {
                const QString name = QString("%1 inside %2 #%3 of the %4")
                                         .arg(inside.join(", "))
                                         .arg(call.first)
                                         .arg(call.second)
                                         .arg(end == "load" ? "second load's unload" : end);
                QTest::newRow(qPrintable(name)) << end << call.first << call.second << inside;
            }
        }
    }
}

// A load from inside a host call of an unload or a quit: the request that
// came last wins whole. Loaded last, the plugin works with its log open and
// nothing of the unload after the load; unloaded last, nothing is left.
void tst_Lifecycle::loadInsideUnload()
{
    QFETCH(QString, end);
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(QStringList, inside);
    PluginFixture host;
    setUpBirthday(host, 7);
    // The load and the tick put both an entry in a group and a mark in place. Without them the
    // restoration would have nothing to remove, and the rows inside removeCustom and rename would
    // never run their steps.
    host.load();
    host.tick();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
    host.clearCalls();
    host.actInside(call, nth, inside);
    host.step(end);
    QVERIFY(host.insideEnded() >= 0);
    // After the steps inside, only the rest of the restoration.
    QStringList afterInside = host.events().mid(host.insideEnded());
    // The overtaken restoration may still finish taking off entries and marks, and these are its
    // only two kinds of change. Anything else here, such as an addGroup of the outer second load,
    // would come from a request that is no longer the last.
    afterInside.removeAll("removeCustom");
    afterInside.removeAll("rename");
    QCOMPARE(afterInside, QStringList());

    // A second load closes with the text of an unload, so only a quit needs the other one.
    const QString closing = end == "quit" ? "App Quiting - LOGGING STOPPED.\n"
                                          : "Plugin ready for unload - LOGGING STOPPED. \n";
    // The restoration the load came inside of went on to its end.
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
    // The last step inside decides. After "load" or "load, tick" the plugin is loaded; after
    // "load, unload" or "load, quit" it is not.
    const bool loaded = inside.last() != "unload" && inside.last() != "quit";
    QStringList lines = host.logLines();
    QCOMPARE(lines.first(), QString(ProjectVersion::logStarted));
    if (!loaded) {
        // Either closing line will do, as the inner request writes its own: a quit inside an
        // unload's call ends the log with the quit's text. The two forms differ by the space
        // before the line end.
        QVERIFY(lines.last().endsWith("LOGGING STOPPED.\n") || lines.last().endsWith("LOGGING STOPPED. \n"));
        const QByteArray log = host.log();
        host.clearCalls();
        host.tick(3);
        QCOMPARE(host.events(), QStringList());
        QCOMPARE(host.log(), log);
        return;
    }
    // The new log holds no closing line of the unload, and stays open.
    QVERIFY2(!lines.contains(closing), host.log().constData());
    QCOMPARE(lines.count(ProjectVersion::logStarted), 1);
    // The number of lines so far is also the index of the next one, which is used below to find
    // the first line the ticks write.
    const int before = lines.size();
    host.clearCalls();
    host.tick(2);
    // One full reminder from two ticks. It comes in the rows with a tick inside as well, so that
    // tick has not used it up.
    QCOMPARE(deeds(host), QStringList() << "notify"
                                        << "rename"
                                        << "addCustom");
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
    lines = host.logLines();
    QVERIFY(lines.size() > before);
    // The timer's line follows straight after the old ones: the log was still open, and the outer
    // unload or load slipped nothing in before it.
    QCOMPARE(lines.at(before), QString("Timer Event()....\n"));
    host.unload();
    QCOMPARE(host.logLines().last(), QString("Plugin ready for unload - LOGGING STOPPED. \n"));
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Lifecycle::loadInsideTheFirstConnections_data()
{
    // nth counts the connections of the first load: 1 is the protocol's account_logged_in, 2 is
    // app_quitting, 3 is protocol_loaded. "answer" is what the inner load returns; what the outer
    // one returns follows from "refused" alone.
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("answer");
    // Whether the messenger unloads the plugin there before it loads it.
    QTest::addColumn<bool>("unloadFirst");
    QTest::newRow("inside the protocol's account_logged_in") << 1 << false << true << false;
    QTest::newRow("inside app_quitting") << 2 << false << true << false;
    QTest::newRow("inside protocol_loaded") << 3 << false << true << false;
    // Here and in the next row the inner load gets to protocol_loaded itself, before the outer
    // one, so it sees the refusal and answers false.
    QTest::newRow("inside the protocol's account_logged_in, protocol_loaded refused") << 1 << true << false << false;
    QTest::newRow("inside app_quitting, protocol_loaded refused") << 2 << true << false << false;
    // The messenger has not answered yet: the load from inside takes the
    // connection as made, as the messenger has not refused it.
    QTest::newRow("inside protocol_loaded, refused") << 3 << true << true << false;
    QTest::newRow("unload and load inside the protocol's account_logged_in") << 1 << false << true << true;
    QTest::newRow("unload and load inside app_quitting") << 2 << false << true << true;
}

// A load from inside one of the connections of the library's first load
// answers what the messenger answers for "protocol_loaded", as every load
// does, and each signal is still connected once.
void tst_Lifecycle::loadInsideTheFirstConnections()
{
    QFETCH(int, nth);
    QFETCH(bool, refused);
    QFETCH(bool, answer);
    QFETCH(bool, unloadFirst);
    PluginFixture host;
    setUpBirthday(host, 7);
    if (refused)
        StandIn::refuseConnection(StandIn::CoreId, "protocol_loaded");
    KelvoPlugin *plugin = host.plugin();
    QList<bool> inner;
    // Counts the connections down by arming itself again: for n = 3 the first connection arms 2,
    // the second arms 1, and the third runs the load. n is captured by value because the call that
    // held it is over when the action runs; the rest lives in the test function, which is still
    // waiting in host.load().
    std::function<void(int)> loadInside = [&](int n) {
        StandIn::Record::instance().runInside("connect", [&, n] {
            if (n > 1) {
                loadInside(n - 1);
                return;
            }
            // Done through the plugin directly, like the load below, so that the load's own return
            // value can be kept.
            if (unloadFirst)
                plugin->unloadPlugin();
            inner << plugin->loadPlugin();
        });
    };
    loadInside(nth);
    // The outer load answers the messenger's real reply in every row, including the one where the
    // inner load had to answer before that reply was there.
    QCOMPARE(host.load(), !refused);
    QCOMPARE(inner, QList<bool>() << answer);
    // The log is the inner load's, whole, and nothing of the outer one
    // follows it.
    QCOMPARE(host.logLines(), loadLines + groupLines + (QStringList() << loadedLine));
    // A third load, now from outside: whatever the inner load took for granted, the answer is the
    // messenger's from here on.
    QCOMPARE(host.load(), !refused);
    QStringList made = connections(host);
    made.sort();
    // The wanted list is written in sorted order; the underscore sorts before the small letters.
    // Three loads have been made by now, and still there are three connections.
    QCOMPARE(made, QStringList() << "__KelvoPluginCore:app_quitting"
                                 << "__KelvoPluginCore:protocol_loaded"
                                 << "gg:account_logged_in");
    host.tick();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
}

// The tests run with a QCoreApplication and need no display. The moc file has to be included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_Lifecycle)
#include "tst_lifecycle.moc"
