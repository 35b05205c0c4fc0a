// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <currentdirectory.h>
#include <engine.h>
#include <forecast.h>
#include <jsonstream.h>
#include <worldreader.h>
#include <worldwriter.h>

#include <record.h>

#include <kelvoaccountmanager.h>
#include <kelvobuddycontact.h>
#include <kelvoroster.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using KelvoSim::Action;
using KelvoSim::Engine;
using KelvoSim::Event;
using KelvoSim::World;

// How a test steps a started engine before it is finished.
typedef std::function<void(Engine &)> Drive;
// The macro lets a QVariant hold a Drive, which QTest::addColumn<Drive>() and QFETCH(Drive, drive)
// need because the test rows carry lambdas. It has to stand at global scope and before the first
// of those uses.
Q_DECLARE_METATYPE(Drive)

// The engine as another host program drives it: step by step, with actions
// of its own.
class tst_SimEngine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test function, and cleanupTestCase() once after the
    // last.
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs a slot's partner named *_data first, then the slot once for each row the partner
    // added. The two names belong together: rename one alone and the test loses its rows.
    void steppingGivesTheStreamOfARunToTheEnd_data();
    void steppingGivesTheStreamOfARunToTheEnd();
    void ticksFallEveryTenSecondsUpToTheEnd_data();
    void ticksFallEveryTenSecondsUpToTheEnd();
    void skippingQuietTicksChangesNothingTheHostSees_data();
    void skippingQuietTicksChangesNothingTheHostSees();
    void appliedActionRunsAtTheCurrentTime();
    void refusesActionsOnWhatTheHostLacks();
    void recordKeepsNothingWhileTheEngineRuns();
    void interruptEndsTheSteppingAfterTheCurrentStep();
    void birthdayCountedFromTheFirstDate_data();
    void birthdayCountedFromTheFirstDate();
    void pluginStillLoadedAtTheEndHearsTheHostQuit_data();
    void pluginStillLoadedAtTheEndHearsTheHostQuit();
    void presentWorldGoesOnAsTheRunDoes_data();
    void presentWorldGoesOnAsTheRunDoes();
    void worldFileReadsBackToTheSameWorld();

private:
    // Declared before m_current and so destroyed after it: the directory still exists while
    // m_current is dropped, even when cleanupTestCase() has not run.
    QTemporaryDir m_dir;
    QScopedPointer<CurrentDirectory> m_current;
};

namespace {
// A day and a bit: reminders on each date, an action at midnight's tick,
// a logout over noon, a setting switched off, a quit and a load at one
// instant, an unload at the end.
const char steppingWorld[] = R"({
  "start": "2026-12-19T22:00:00",
  "end": "2026-12-21T03:00:00",
  "settings": { "chkb_grupa": true, "chkb_bday": true, "auto_send_wish": true },
  "protocols": ["gg"],
  "accounts": [ { "id": "gg/1", "protocol": "gg", "contacts": [
    { "id": "a", "display": "Ania", "birthday": "1990-01-03" },
    { "id": "b", "display": "Bartek", "birthday": "1990-12-26" },
    { "id": "c", "display": "Celina", "birthday": "1990-12-20" },
    { "id": "d", "display": "Darek", "birthday": "1990-12-28" } ] } ],
  "actions": [
    { "at": "2026-12-19T22:00:00", "do": "load" },
    { "at": "2026-12-20T00:00:00", "do": "rename", "account": "gg/1", "contact": "c", "display": "Celinka" },
    { "at": "2026-12-20T12:00:05", "do": "logout", "account": "gg/1" },
    { "at": "2026-12-20T12:30:00", "do": "login", "account": "gg/1" },
    { "at": "2026-12-20T13:00:00", "do": "set", "key": "chkb_grupa", "value": false },
    { "at": "2026-12-21T02:00:00", "do": "quit" },
    { "at": "2026-12-21T02:00:00", "do": "load" },
    { "at": "2026-12-21T03:00:00", "do": "unload" } ]
})";

World readWorld(const QByteArray &json)
{
    // A world that does not parse ends the whole program through qFatal(), with parseWorld()'s
    // message. QVERIFY cannot stand here: it leaves a function with a plain return, and this one
    // has to return a World.
    World world;
    QString error;
    if (!KelvoSim::parseWorld(json, QStringLiteral("test.json"), &world, &error))
        qFatal("%s", qPrintable(error));
    return world;
}

// A time as a world file means it.
QDateTime at(const char *text)
{
    // The text has to look like 2026-12-20T00:00:05: left(10) takes 2026-12-20, mid(11) takes
    // 00:00:05, and the T at index 10 falls between the two.
    return KelvoSim::localTime(QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate),
                               QTime::fromString(QString::fromLatin1(text).mid(11), Qt::ISODate));
}

// The ticks a run delivered and those it left out.
struct TickCount
{
    // streamOf() fills in both counts after finish(). With quiet ticks skipped, their sum is the
    // number of ticks the same world gets without skipping.
    qint64 delivered = 0;
    qint64 skipped = 0;
};

// The --json stream of a run that `drive` steps through, finished.
QList<QByteArray> streamOf(const World &world, const Drive &drive, bool skipQuiet = false, TickCount *ticks = nullptr)
{
    // Declared before the engine because the sink holds a reference to it. Locals are destroyed in
    // reverse order, so the list outlives the engine that writes to it.
    QList<QByteArray> lines;
    Engine engine(world);
    // The mode and the sink are set before start(), so that whatever the engine does from its
    // first moment is in the list.
    engine.setQuietTicksSkipped(skipQuiet);
    engine.setEventSink([&lines](const Event &event) { lines.append(KelvoSim::jsonLine(event)); });
    if (!engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)))
        qFatal("%s", qPrintable(engine.errorString()));
    // The drive may stop anywhere; finish() takes the engine through the rest of the world. An
    // empty drive therefore gives the whole run in one go, which is what stepped runs are compared
    // with.
    drive(engine);
    engine.finish();
    // Read after finish(), so that the ticks of the last stretch count too, and copied out because
    // the engine is gone once the function returns.
    if (ticks) {
        ticks->delivered = engine.ticks();
        ticks->skipped = engine.skippedTicks();
    }
    return lines;
}

// The host renames a contact of "gg/1".
Action hostRename(const char *contact, const char *display)
{
    // `at` stays unset, because Engine::apply() runs an action at the engine's current time
    // whatever it says.
    Action rename;
    rename.kind = Action::Rename;
    rename.account = QStringLiteral("gg/1");
    rename.contact = QString::fromUtf8(contact);
    rename.display = QString::fromUtf8(display);
    return rename;
}

// Action "set" of min_age, applied at the engine's time.
Action minimumAge(int years)
{
    // World files allow 0 to 100 for this setting. The contacts of steppingWorld, born in 1990,
    // turn 36 or 37 at the birthdays around the run, so 7 lies below their ages, while 40 and 100
    // lie above them.
    Action set;
    set.kind = Action::Set;
    set.key = QStringLiteral("min_age");
    set.value = years;
    return set;
}

// The plugin's calls the user sees, from the given engine's run of world
// after `from`, to the world's end.
QList<QByteArray> shownAfter(const World &world, const QDateTime &from, const Drive &drive)
{
    // The engine is not finished in this function, only destroyed as it returns, and the list has
    // to be there for the sink until then. Hence its place before the engine.
    QList<QByteArray> lines;
    Engine engine(world);
    engine.setEventSink([&](const Event &event) {
        // The bound is strict: an event at `from` itself belongs to the past. The host's actions
        // are left out, so that only the plugin's doings are compared. For its long run
        // presentWorldGoesOnAsTheRunDoes() passes an invalid `from` and cuts out the time window
        // itself.
        if (event.time > from && event.ev != QLatin1String("action") && KelvoSim::Forecast::isShown(event))
            lines.append(KelvoSim::jsonLine(event));
    });
    if (!engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)))
        qFatal("%s", qPrintable(engine.errorString()));
    drive(engine);
    // With an end of 2026-12-23T12:00:00 the long run's clock stops at 11:59:59, and the last tick
    // delivered is the one at 11:59:50.
    engine.runUntil(world.end.addSecs(-1)); // before the host's quit at the end
    return lines;
}
} // namespace

void tst_SimEngine::initTestCase()
{
    // The directory is new and empty, so a log found in it was written by these tests. A relative
    // name such as bvp_log.txt further down means a file in it.
    m_current.reset(new CurrentDirectory(m_dir.path())); // where the plugin writes its log
}

void tst_SimEngine::cleanupTestCase()
{
    // Dropped while m_dir still exists; the directory itself goes with the test object.
    m_current.reset();
}

void tst_SimEngine::steppingGivesTheStreamOfARunToTheEnd_data()
{
    QTest::addColumn<Drive>("drive");
    // nextTickTime() turns invalid when no tick is left up to the world's end, and that ends the
    // loop.
    QTest::newRow("tick by tick") << Drive([](Engine &engine) {
        while (engine.nextTickTime().isValid())
            engine.nextTick();
    });
    // One call for each date the world touches, 19 to 21 December.
    QTest::newRow("day by day") << Drive([](Engine &engine) {
        for (int i = 0; i < 3; ++i)
            engine.nextDay();
    });
    // The first action falls on the start itself, and two share 02:00:00 on 21 December, so some
    // calls ask for a time the clock already shows. Such a call must not run an action a second
    // time.
    QTest::newRow("to every action's time") << Drive([](Engine &engine) {
        for (const Action &action : engine.world().actions)
            engine.runUntil(action.at);
    });
    // The second call repeats a time, the third asks for one before the start, and the last lies
    // months past the end. The stream stays the same only if the clock neither goes back nor
    // passes 2026-12-21T03:00:00.
    QTest::newRow("odd times, backwards and past the end") << Drive([](Engine &engine) {
        engine.runUntil(at("2026-12-19T22:00:07"));
        engine.runUntil(at("2026-12-19T22:00:07"));
        engine.runUntil(at("2026-12-19T21:00:00"));
        engine.nextTick();
        engine.runUntil(at("2026-12-20T12:00:04"));
        engine.nextDay();
        engine.runUntil(at("2027-06-01T00:00:00"));
    });
}

void tst_SimEngine::steppingGivesTheStreamOfARunToTheEnd()
{
    QFETCH(Drive, drive);
    const World world = readWorld(steppingWorld);
    const QList<QByteArray> whole = streamOf(world, [](Engine &) {});
    const QList<QByteArray> stepped = streamOf(world, drive);
    // The lines are compared as bytes and in order, so times, sequence and contents all have to
    // agree.
    QCOMPARE(stepped, whole);

    // The world's actions in time order, equal times in file order.
    QStringList actions;
    // Two equally wrong streams would pass the comparison above, so the actions are also held
    // against a fixed list. A line is cut from "do": to its end, and trimmed() takes off the
    // newline; the load leaves "do":"load"}.
    for (const QByteArray &line : whole) {
        if (line.contains("\"ev\":\"action\""))
            actions.append(QString::fromUtf8(line.mid(line.indexOf("\"do\":"))).trimmed());
    }
    // At 02:00:00 the quit comes before the load, as in the file. The unload at the end's instant
    // is the last entry: with the plugin already unloaded, no quit by the host follows.
    QCOMPARE(actions, QStringList({"\"do\":\"load\"}",
                                   "\"do\":\"rename\",\"account\":\"gg/1\",\"contact\":\"c\",\"display\":\"Celinka\"}",
                                   "\"do\":\"logout\",\"account\":\"gg/1\"}", "\"do\":\"login\",\"account\":\"gg/1\"}",
                                   "\"do\":\"set\",\"key\":\"chkb_grupa\",\"value\":false}", "\"do\":\"quit\"}",
                                   "\"do\":\"load\"}", "\"do\":\"unload\"}"}));
}

void tst_SimEngine::ticksFallEveryTenSecondsUpToTheEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("ticks");
    // The first tick falls ten seconds after the start, not on it, so 35 seconds hold three ticks.
    QTest::newRow("end between ticks") << "2026-06-01T10:00:35"
                                       << QStringList{"2026-06-01T10:00:10", "2026-06-01T10:00:20",
                                                      "2026-06-01T10:00:30"};
    // The end is included: a tick due at exactly that time is still delivered.
    QTest::newRow("end at a tick") << "2026-06-01T10:00:20"
                                   << QStringList{"2026-06-01T10:00:10", "2026-06-01T10:00:20"};
    // Nine seconds are one too few for a tick, and the loop in the test is never entered.
    QTest::newRow("end before the first tick") << "2026-06-01T10:00:09" << QStringList();
}

void tst_SimEngine::ticksFallEveryTenSecondsUpToTheEnd()
{
    QFETCH(QString, end);
    QFETCH(QStringList, ticks);
    // The world has no actions, so the plugin is never loaded. The ticks fall by the clock alone.
    Engine engine(readWorld(QStringLiteral(R"({"start": "2026-06-01T10:00:00", "end": "%1"})").arg(end).toUtf8()));
    QVERIFY2(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)), qPrintable(engine.errorString()));
    QCOMPARE(engine.now(), at("2026-06-01T10:00:00"));
    QStringList delivered;
    // The announced time is read before the step and has to be the time now() shows after it,
    // while ticks() grows by one with each step.
    while (engine.nextTickTime().isValid()) {
        delivered.append(KelvoSim::timeText(engine.nextTickTime()));
        engine.nextTick();
        QCOMPARE(KelvoSim::timeText(engine.now()), delivered.last());
        QCOMPARE(engine.ticks(), delivered.size());
    }
    QCOMPARE(delivered, ticks);
    // Past the end, the clock stops at the end with the library still loaded.
    engine.runUntil(at("2026-06-01T11:00:00"));
    // In the first row the last tick was at 10:00:30, yet the clock goes on to 10:00:35. The call
    // for 11:00:00 takes it no further.
    QCOMPARE(KelvoSim::timeText(engine.now()), end);
    QVERIFY(engine.isRunning());
    engine.finish();
    QVERIFY(!engine.isRunning());
    // The loop has delivered every tick already, so finish() must not add one.
    QCOMPARE(engine.ticks(), ticks.size());
}

void tst_SimEngine::skippingQuietTicksChangesNothingTheHostSees_data()
{
    QTest::addColumn<Drive>("drive");
    // With nothing stepped, finish() covers the world in one stretch, the longest the engine gets
    // for skipping.
    QTest::newRow("to the end") << Drive([](Engine &) {});
    QTest::newRow("day by day") << Drive([](Engine &engine) {
        for (int i = 0; i < 3; ++i)
            engine.nextDay();
    });
    // Applied between steps, at odd times and at a tick's: each is a change
    // the next tick must see.
    QTest::newRow("actions applied on the way") << Drive([](Engine &engine) {
        // This is the first tick after midnight's. A minimum of 40 puts all four contacts below
        // it; the 7 applied at 09:00:03, between two ticks, brings them above it again.
        engine.runUntil(at("2026-12-20T00:00:10"));
        engine.apply(minimumAge(40));
        engine.runUntil(at("2026-12-20T09:00:03"));
        engine.apply(minimumAge(7));
        engine.runUntil(at("2026-12-20T10:00:00"));
        // Darek's birthday is on 28 December, eight days from this date, so the number in the new
        // name differs from the real count.
        engine.apply(hostRename("d", "Darek * urodziny za 7 dni"));
        engine.nextTick();
        engine.nextTick();
        engine.runUntil(at("2026-12-20T23:59:59"));
    });
}

// Left out, the ticks that call nothing change nothing in the stream: the
// same calls at the same instants, the same roster at the end. Every tick
// is delivered unless the skipping is asked for.
void tst_SimEngine::skippingQuietTicksChangesNothingTheHostSees()
{
    QFETCH(Drive, drive);
    const World world = readWorld(steppingWorld);
    TickCount every;
    const QList<QByteArray> whole = streamOf(world, drive, false, &every);
    TickCount fewer;
    const QList<QByteArray> skipping = streamOf(world, drive, true, &fewer);
    QCOMPARE(skipping, whole);
    // The world lasts 29 hours, which is 104400 seconds or 10440 ticks, the one at the end
    // included.
    QCOMPARE(every.delivered, world.start.secsTo(world.end) / 10);
    QCOMPARE(every.skipped, qint64(0));
    // A tick of the plain run is either delivered or counted as skipped; none may drop out of both
    // counts.
    QCOMPARE(fewer.delivered + fewer.skipped, every.delivered);
    // An engine that skipped nothing would give equal streams too. Fewer than 100 delivered out of
    // 10440 shows that the skipping took place.
    QVERIFY2(fewer.delivered < 100, qPrintable(QString::number(fewer.delivered)));
}

void tst_SimEngine::appliedActionRunsAtTheCurrentTime()
{
    World world = readWorld(steppingWorld);
    // Without the world's own actions the plugin is loaded only when the test applies the load.
    world.actions.clear();
    Engine engine(world);
    QList<Event> events;
    engine.setEventSink([&events](const Event &event) { events.append(event); });
    QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
    // This lies between the ticks of 00:00:00 and 00:00:10, so an action put off to the next tick
    // would show the wrong time.
    engine.runUntil(at("2026-12-20T00:00:05"));
    // From here the list holds only what the two applied actions cause.
    events.clear();

    Action load;
    load.kind = Action::Load;
    load.at = at("2030-01-01T00:00:00"); // not used
    QVERIFY(engine.apply(load));
    QVERIFY(engine.apply(hostRename("a", "Anka")));
    QCOMPARE(engine.now(), at("2026-12-20T00:00:05"));
    QVERIFY(!events.isEmpty());
    for (const Event &event : events)
        QCOMPARE(event.time, at("2026-12-20T00:00:05"));
    QCOMPARE(events.first().ev, QStringLiteral("action"));
    QCOMPARE(events.last().value(QStringLiteral("display")).toString(), QStringLiteral("Anka"));

    // The first tick after the load sees the new name.
    events.clear();
    // From 20 December to 3 January it is 14 days (11 to the year's end and 3 more), one of the
    // distances at which the plugin reminds.
    engine.nextTick();
    QCOMPARE(events.first().ev, QStringLiteral("notify"));
    QCOMPARE(events.first().value(QStringLiteral("text")).toString(), QStringLiteral("Anka ma za 14 dni urodziny !"));
    QCOMPARE(events.first().time, at("2026-12-20T00:00:10"));

    engine.finish();
    QCOMPARE(events.last().ev, QStringLiteral("end"));
    // The final event carries the whole roster. The host's new name is in it with no mark of the
    // plugin's left.
    QCOMPARE(events.last().value(QStringLiteral("roster")).toList().first().toMap().value(QStringLiteral("display")),
             QVariant(QStringLiteral("Anka")));
    // The engine accepted this same action while it ran; after finish() it refuses it.
    QVERIFY(!engine.apply(load));
}

void tst_SimEngine::refusesActionsOnWhatTheHostLacks()
{
    Engine engine(readWorld(steppingWorld));
    QList<Event> events;
    engine.setEventSink([&events](const Event &event) { events.append(event); });
    Action login;
    login.kind = Action::Login;
    login.account = QStringLiteral("gg/1");
    QVERIFY(!engine.apply(login)); // not started
    QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
    events.clear();

    // The world knows only "gg/1", so the login, correct in all else, now names an account the
    // host lacks.
    login.account = QStringLiteral("gg/2");
    Action rename;
    rename.kind = Action::Rename;
    rename.account = QStringLiteral("gg/1");
    rename.contact = QStringLiteral("z");
    Action set;
    set.kind = Action::Set;
    // The value would suit a switch; it is the key that matches no setting.
    set.key = QStringLiteral("colour");
    set.value = true;
    Action protocol;
    protocol.kind = Action::Protocol;
    // "gg" is among the world's protocols already, and one id cannot be registered twice.
    protocol.protocol = QStringLiteral("gg");
    for (const Action &action : {login, rename, set, protocol})
        QVERIFY(!engine.apply(action));
    // A refused action leaves nothing in the stream, not even its own "action" event.
    QCOMPARE(events.size(), 0);
    engine.finish();
}

void tst_SimEngine::recordKeepsNothingWhileTheEngineRuns()
{
    // The engine hands every call to its sink; a record of them all would
    // grow for the whole life of a host program.
    int seen = 0;
    {
        // The inner block destroys the engine before the last check, which looks at the record as
        // the engine leaves it behind.
        Engine engine(readWorld(steppingWorld));
        engine.setEventSink([&seen](const Event &) { ++seen; });
        QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
        engine.runUntil(at("2026-12-20T13:00:00"));
        // This shows that calls did flow. Without it, an engine that did nothing would pass the
        // two checks for zero as well.
        QVERIFY2(seen > 30, qPrintable(QString::number(seen)));
        QCOMPARE(StandIn::Record::instance().size(), 0);
        // kept() is the record's setting, not its content: 0 while the engine runs, KeepAll again
        // once it has gone.
        QCOMPARE(StandIn::Record::instance().kept(), 0);
        engine.finish();
    }
    // The record is back to keeping everything for whoever comes next.
    QCOMPARE(StandIn::Record::instance().kept(), int(StandIn::Record::KeepAll));
}

void tst_SimEngine::interruptEndsTheSteppingAfterTheCurrentStep()
{
    Engine engine(readWorld(steppingWorld));
    int notes = 0;
    // The sink runs inside the tick and interrupts the engine from there. Because of ++notes == 1
    // only the first reminder does so, while further ones would still be counted.
    engine.setEventSink([&engine, &notes](const Event &event) {
        if (event.ev == QLatin1String("notify") && ++notes == 1)
            engine.interrupt();
    });
    QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
    engine.runUntil(at("2026-12-21T00:00:00"));
    // The first reminder's tick went to its end, and no tick came after it.
    QCOMPARE(notes, 1);
    // On 19 December Bartek's birthday is seven days off, so the first tick already reminds. The
    // others are 1, 9 and 15 days away and add no reminder of their own.
    QCOMPARE(engine.now(), at("2026-12-19T22:00:10"));
    // The interruption lasts: a step asked for afterwards delivers no tick, and neither does
    // finish().
    engine.nextDay();
    QCOMPARE(engine.ticks(), 1);
    engine.finish();
    QVERIFY(!engine.isRunning());
    QCOMPARE(engine.ticks(), 1);
}

void tst_SimEngine::birthdayCountedFromTheFirstDate_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("days");
    // The year is 28 before that of the birthday `days` away. Fourteen days from 2026-06-01 is
    // 2026-06-15, which makes 1998-06-15.
    QTest::addColumn<QString>("born");
    QTest::addColumn<QString>("notified");
    QTest::newRow("in 14 days") << "2026-06-01T10:00:00" << 14 << "1998-06-15"
                                << "Ania ma za 14 dni urodziny !";
    QTest::newRow("in 7 days") << "2026-06-01T10:00:00" << 7 << "1998-06-08"
                               << "Ania ma za 7 dni urodziny !";
    QTest::newRow("today") << "2026-06-01T10:00:00" << 0 << "1998-06-01"
                           << QString::fromUtf8("Ania ma dziś urodziny ! ");
    // An empty text stands for no reminder at all.
    QTest::newRow("yesterday") << "2026-06-01T10:00:00" << -1 << "1998-05-31" << QString();
    // The birthday falls on 2027-01-08, so the 28 years are counted from 2027 and give 1999.
    QTest::newRow("into the next year") << "2026-12-25T10:00:00" << 14 << "1999-01-08"
                                        << "Ania ma za 14 dni urodziny !";
    // Fourteen days after 15 February 2028 is the 29th; 28 years earlier, 2000 is a leap year too,
    // so the date of birth exists.
    QTest::newRow("on 29 February") << "2028-02-15T10:00:00" << 14 << "2000-02-29"
                                    << "Ania ma za 14 dni urodziny !";
    // From the first date of the run, not the first tick's: a start just
    // before midnight counts from that evening's date.
    QTest::newRow("start just before midnight") << "2026-06-01T23:59:55" << 15 << "1998-06-16"
                                                << "Ania ma za 14 dni urodziny !";
}

void tst_SimEngine::birthdayCountedFromTheFirstDate()
{
    QFETCH(QString, start);
    QFETCH(int, days);
    QFETCH(QString, born);
    QFETCH(QString, notified);
    // The world ends ten seconds after its start, so exactly one tick falls, at the end. For a
    // start at 23:59:55 that is 00:00:05 on the next date, when 14 of the 15 days are left. The
    // first arg() call fills %1, in both places, and %2; the second fills %3.
    const QString json = QStringLiteral(R"({"start": "%1", "end": "%2", "protocols": ["gg"],
        "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
            {"id": "1", "display": "Ania", "birthdayInDays": %3}]}],
        "actions": [{"at": "%1", "do": "load"}]})")
                             .arg(start, KelvoSim::timeText(QDateTime::fromString(start, Qt::ISODate).addSecs(10)))
                             .arg(days);
    QStringList notes;
    Engine engine(readWorld(json.toUtf8()));
    engine.setEventSink([&notes](const Event &event) {
        if (event.ev == QLatin1String("notify"))
            notes.append(event.value(QStringLiteral("text")).toString());
    });
    QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->findAccount(QStringLiteral("gg/1"));
    QVERIFY(account);
    // The roster is read directly and before finish(), while the host's objects are in use. The
    // birthday is the first extra field because the world gives the contact no other.
    const KelvoBuddyContact contact(KelvoRoster::getInstance()->getBuddiesForAccount(account).first());
    QCOMPARE(contact.getExtraInfo().first().getDate(), QDate::fromString(born, Qt::ISODate));
    engine.finish();
    // The whole list is compared, so a reminder given twice fails as well as one missing.
    QCOMPARE(notes, notified.isEmpty() ? QStringList() : QStringList{notified});
}

void tst_SimEngine::pluginStillLoadedAtTheEndHearsTheHostQuit_data()
{
    // A row holds the inside of the JSON list of actions, so a fragment that follows another has
    // to bring the comma between them.
    QTest::addColumn<QString>("actions");
    QTest::addColumn<bool>("quitAtEnd");
    const QString load = QStringLiteral(R"({"at": "2026-06-01T10:00:00", "do": "load"})");
    const QString loadAgain = QStringLiteral(R"({"at": "2026-06-01T10:00:40", "do": "load"})");
    QTest::newRow("loaded to the end") << load << true;
    QTest::newRow("unloaded before the end")
        << load + QStringLiteral(R"(, {"at": "2026-06-01T10:00:30", "do": "unload"})") << false;
    QTest::newRow("quit before the end") << load + QStringLiteral(R"(, {"at": "2026-06-01T10:00:30", "do": "quit"})")
                                         << false;
    // This row has two quits, one in the world at 10:00:30 and the host's own at the end, since
    // the load at 10:00:40 brought the plugin back.
    QTest::newRow("loaded again after a quit")
        << load + QStringLiteral(R"(, {"at": "2026-06-01T10:00:30", "do": "quit"}, )") + loadAgain << true;
    // The unload shares the end's instant and still comes first, so no plugin is left to be told.
    QTest::newRow("unloaded at the last instant")
        << load + QStringLiteral(R"(, {"at": "2026-06-01T10:01:00", "do": "unload"})") << false;
    QTest::newRow("never loaded") << QString() << false;
}

// The messenger never takes a plugin away without telling it: a world that
// ends with the plugin loaded ends with the host quitting, and the roster
// is left as the plugin's restoration leaves it.
void tst_SimEngine::pluginStillLoadedAtTheEndHearsTheHostQuit()
{
    QFETCH(QString, actions);
    QFETCH(bool, quitAtEnd);
    const QString json = QStringLiteral(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
        "settings": {"chkb_grupa": true, "chkb_bday": true}, "protocols": ["gg"],
        "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
            {"id": "1", "display": "Ania", "birthday": "1990-06-01"}]}],
        "actions": [%1]})")
                             .arg(actions);
    // Declared outside the block so that the events outlive the engine; the checks look at the
    // stream and the log after it has gone.
    QList<Event> events;
    {
        Engine engine(readWorld(json.toUtf8()));
        engine.setEventSink([&events](const Event &event) { events.append(event); });
        QVERIFY(engine.start(QStringLiteral(BONAVO_PLUGIN_PATH)));
        engine.finish();
    }
    QStringList quits;
    int lastNotify = -1;
    int quitAtEndIndex = -1;
    // One pass finds the last reminder and the host's own quit, which the worldEnd field tells
    // from a quit written in the world. An index of -1 means there was none.
    for (int i = 0; i < events.size(); ++i) {
        if (events.at(i).ev == QLatin1String("notify"))
            lastNotify = i;
        if (events.at(i).ev != QLatin1String("action") || events.at(i).value("do") != QLatin1String("quit"))
            continue;
        const bool atEnd = events.at(i).value("worldEnd").toBool();
        quits.append(atEnd ? "at the end" : "in the world");
        if (atEnd)
            quitAtEndIndex = i;
    }
    QCOMPARE(quits.count("at the end"), quitAtEnd ? 1 : 0);
    // The "end" event closes the stream, so the library's unloading has to be the one just before
    // it.
    QCOMPARE(events.at(events.size() - 2).ev, QStringLiteral("library-unload"));
    if (quitAtEnd) {
        // After the last tick, before the library goes, at the end's time.
        QVERIFY(quitAtEndIndex > lastNotify);
        QCOMPARE(events.at(quitAtEndIndex).time, QDateTime::fromString("2026-06-01T10:01:00", Qt::ISODate));
        // The name is relative to the directory initTestCase() entered. The engine was destroyed
        // at the end of the block above, so the log is read after the run.
        QFile log(QStringLiteral("bvp_log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.endsWith("App Quiting - LOGGING STOPPED.\n"), text.right(200).constData());
    }
    // Whatever the world did, the plugin's marks and entries are gone.
    const Event &end = events.last();
    // Ania's birthday is the run's date, 1 June, which gives a loaded plugin reason to mark her.
    // The plain name shows the mark was taken off again.
    QCOMPARE(end.value("roster").toList().first().toMap().value("display").toString(), QStringLiteral("Ania"));
    QCOMPARE(end.value("customs").toList().size(), 0);
}

void tst_SimEngine::presentWorldGoesOnAsTheRunDoes_data()
{
    QTest::addColumn<Drive>("drive");
    // Reminders only once min_age comes down from 100: a replay that ran the
    // setting before the tick it followed would remind a contact at midnight,
    // in the past, and then not at 00:00:10.
    QTest::newRow("set after the tick of its instant") << Drive([](Engine &engine) {
        // Midnight is a tick's instant, two hours after the start, and runUntil() has delivered
        // that tick before the setting changes.
        engine.runUntil(at("2026-12-20T00:00:00"));
        QVERIFY(engine.apply(minimumAge(7)));
    });
    QTest::newRow("set between ticks") << Drive([](Engine &engine) {
        engine.runUntil(at("2026-12-20T00:00:05"));
        QVERIFY(engine.apply(minimumAge(7)));
    });
    // Celina reminded and marked today, then renamed by the host: the rest
    // of the day leaves her alone, and midnight takes the mark off the new name.
    QTest::newRow("handled today, then renamed and logged out and in") << Drive([](Engine &engine) {
        engine.runUntil(at("2026-12-20T08:00:00"));
        // A failing QVERIFY returns from the lambda only, not from the test, but QtTest still
        // records the failure.
        QVERIFY(engine.apply(minimumAge(7)));
        engine.runUntil(at("2026-12-20T12:00:00"));
        QVERIFY(engine.apply(hostRename("c", "Celinka")));
        Action logout;
        logout.kind = Action::Logout;
        logout.account = QStringLiteral("gg/1");
        QVERIFY(engine.apply(logout));
        engine.runUntil(at("2026-12-20T15:00:03"));
        // The copy keeps the account, so only the kind has to change.
        Action login = logout;
        login.kind = Action::Login;
        QVERIFY(engine.apply(login));
    });
}

// What a run does after a point is what the world present() gave there does
// after its end, written out and read back as another process would.
void tst_SimEngine::presentWorldGoesOnAsTheRunDoes()
{
    QFETCH(Drive, drive);
    World world = readWorld(steppingWorld);
    // A minimum of 100 lies above every contact's age, so the plugin reminds no one until the
    // drive lowers it to 7.
    world.settings.append(qMakePair(QStringLiteral("min_age"), QVariant(100)));
    // Only the load at the start stays; whatever else the host does comes from the drive.
    world.actions = world.actions.mid(0, 1);
    // The world's own end is 21 December at 03:00. The later one lets the run go on for days after
    // the point where the drive stops.
    world.end = at("2026-12-23T12:00:00");

    World present;
    // The present world is taken in the middle of the run, and the same engine then goes on to the
    // end. That gives the past and the true future from one run.
    const QList<QByteArray> run = shownAfter(world, QDateTime(), [&](Engine &engine) {
        drive(engine);
        present = engine.present();
    });
    const KelvoSim::Forecast forecast(present, 1);
    World written;
    QString error;
    QVERIFY2(KelvoSim::parseWorld(KelvoSim::worldJson(forecast.runWorld()), QStringLiteral("present.json"), &written,
                                  &error),
             qPrintable(error));
    const QList<QByteArray> replay = shownAfter(written, forecast.from(), [](Engine &) {});

    QList<QByteArray> expected;
    for (const QByteArray &line : run) {
        // The time begins at index 6 of the line and takes 25 characters: 19 as in
        // 2026-12-20T00:00:10 and 6 for the UTC offset. A change to the head of the JSON line has
        // to be followed here.
        const QDateTime time = QDateTime::fromString(QString::fromUtf8(line.mid(6, 25)), Qt::ISODate);
        // The lower bound is strict, like the one in shownAfter(), so both lists cover the same
        // stretch of time.
        if (time > forecast.from() && time <= forecast.until())
            expected.append(line);
    }
    // Two empty lists would be equal and prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(replay, expected);
}

void tst_SimEngine::worldFileReadsBackToTheSameWorld()
{
    World world = readWorld(steppingWorld);
    // The values set from here on are the ones a writer can easily lose: quotes, a newline, a
    // direction mark, letters beyond ASCII, a null protocol, and switches that are off.
    world.pluginId = QStringLiteral("other \"id\"");
    world.protocols.append(QStringLiteral("xmpp"));
    KelvoSim::Account account;
    account.id = QStringLiteral("xmpp/\u202Eola");
    account.protocol = QString();
    account.loggedIn = false;
    KelvoSim::Contact contact;
    contact.id = QStringLiteral("z");
    contact.display = QStringLiteral("Zosia\nNowak");
    contact.valid = false;
    contact.renamable = false;
    KelvoSim::ExtraField city;
    city.id = QStringLiteral("city");
    city.isDate = false;
    city.text = QStringLiteral("Kraków");
    // A field with an id but neither a date nor a text has to come back too.
    KelvoSim::ExtraField none;
    none.id = QStringLiteral("birthday");
    contact.extra = {city, none};
    account.contacts.append(contact);
    KelvoSim::Contact later;
    later.id = QStringLiteral("y");
    later.display = QStringLiteral("Ola");
    later.extra.append(KelvoSim::ExtraField());
    later.extra.first().id = QStringLiteral("birthday");
    // This birthday is given as a distance from the run's start. At -3 it lies before the start,
    // so the sign has to survive.
    later.extra.first().fromStart = true;
    later.extra.first().daysFromStart = -3;
    account.contacts.append(later);
    world.accounts.append(account);

    const QByteArray json = KelvoSim::worldJson(world);
    World read;
    QString error;
    QVERIFY2(KelvoSim::parseWorld(json, QStringLiteral("copy.json"), &read, &error), qPrintable(error));
    // What the reader loses is missing from the second text. What the writer leaves out would be
    // missing from both, so the lines below compare the copy with the original itself.
    QCOMPARE(QString::fromUtf8(KelvoSim::worldJson(read)), QString::fromUtf8(json));
    QCOMPARE(read.actions.size(), world.actions.size());
    QCOMPARE(read.accounts.last().contacts.first().display, contact.display);
    QCOMPARE(read.accounts.last().contacts.last().extra.first().daysFromStart, -3);
    QCOMPARE(read.settings, world.settings);
}

// This main creates a QCoreApplication and no GUI, so the tests need no display. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_SimEngine)
#include "tst_simengine.moc"
