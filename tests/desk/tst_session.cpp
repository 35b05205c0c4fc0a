// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"

#include <feed.h>
#include <localzone.h>
#include <projectversion.h>
#include <worldreader.h>
#include <worldwriter.h>

#include <kelvoplugin.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

using KelvoSim::Action;

// Needed for the data table of hostActionsAndTheLog(), which carries the kind of action in a
// QVariant.
Q_DECLARE_METATYPE(Action::Kind)

namespace {
const QByteArray aniaToday = R"([{"id": "1", "display": "Ania", "birthday": "1990-12-20"}])";

// Ania's birthday on the day the test runs, for live runs on the system's
// date (QDateTime's own clock: QDate's is the stand-in host's). Twenty-eight
// years back a 29 February is one too.
QByteArray aniaTodayLive()
{
    // ISODate writes year, month and day with dashes, the form in which the world's text gives a
    // birthday.
    const QString birthday = QDateTime::currentDateTime().date().addYears(-28).toString(Qt::ISODate);
    return R"([{"id": "1", "display": "Ania", "birthday": ")" + birthday.toLatin1() + R"("}])";
}

// A file that cannot be opened gives an empty array, so a missing log shows up as a failed
// comparison in the calling test.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The account may be left out for actions that concern the whole host, such as load, unload or
// quit.
Action action(Action::Kind kind, const QString &account = QString())
{
    Action action;
    action.kind = kind;
    action.account = account;
    return action;
}
} // namespace

// A run as the desk drives it: stepping, host actions, the end, and the
// plugin's own timer kept out of the simulated clock.
class tst_Session : public QObject
{
    Q_OBJECT

private slots:
    void pluginsOwnTimer_data();
    void pluginsOwnTimer();
    void quietTicksLeftOutChangeNothingTheHostSees();
    void theWorldsEndFinishesTheRun();
    void hostActionsAndTheLog_data();
    void hostActionsAndTheLog();
    void loggedOutAccountIsNotScanned();
    void quitting_data();
    void quitting();
    void presentReadsBackToTheSameInstants_data();
    void presentReadsBackToTheSameInstants();
};

// The same timer event is sent in both modes. On the simulated clock it must cause no
// notification, as there the session's ticks drive the plugin; live, it makes the plugin scan and
// report the one birthday.
void tst_Session::pluginsOwnTimer_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("notifications");
    QTest::newRow("held back on the simulated clock") << false << 0;
    QTest::newRow("driving the plugin live") << true << 1;
}

void tst_Session::pluginsOwnTimer()
{
    QFETCH(bool, live);
    QFETCH(int, notifications);

    // The birthday has to fall on the day the run takes as today: the world's first day when
    // simulated, the system's date when live.
    DeskFixture desk(world(live ? aniaTodayLive() : aniaToday), live);
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    // The plugin's interface is not used as a QObject here, so a cross-cast finds the QObject in
    // the same object; it gives null if there is none, which the next line checks.
    QObject *plugin = dynamic_cast<QObject *>(desk.session().plugin());
    QVERIFY(plugin);

    // What the event loop delivers when the plugin's ten-second timer fires.
    QCoreApplication::postEvent(plugin, new QTimerEvent(1));
    // postEvent only queues the event and takes ownership of it. It has to be delivered before the
    // notifications are counted.
    QCoreApplication::processEvents();
    QCOMPARE(desk.notified().size(), notifications);
}

// The desk's own run may leave out the ticks that change nothing: the host
// sees every call it sees with all of them, at the same times, through
// birthdays, a new date, a login, a setting and a reload; only the log is
// shorter.
void tst_Session::quietTicksLeftOutChangeNothingTheHostSees()
{
    // The offsets lie next to the limits of the groups for 7 and 14 days: a day later, 1, 8 and 15
    // have become 0, 7 and 14. Each new date so gives the plugin something to change, which a
    // wrongly skipped tick would miss.
    const QByteArray contacts = R"([{"id": "1", "display": "Ania", "birthdayInDays": 0},
                                    {"id": "2", "display": "Bea", "birthdayInDays": 1},
                                    {"id": "3", "display": "Cyla", "birthdayInDays": 8},
                                    {"id": "4", "display": "Dora", "birthdayInDays": 15}])";
    // The second account has the same contacts but logs in twelve hours after the start. The
    // setting changes at five seconds past, between two ticks, and the plugin is unloaded just as
    // a new date begins, then loaded again three hours later.
    const QByteArray more = R"("end": "2026-12-23T08:00:00",
                               "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": )"
                            + contacts + R"(}, {"id": "gg/2", "protocol": "gg", "loggedIn": false, "contacts": )"
                            + contacts + R"(}],
                               "settings": {"chkb_grupa": true, "chkb_bday": true, "auto_send_wish": true},
                               "actions": [{"at": "2026-12-20T08:00:00", "do": "load"},
                                           {"at": "2026-12-20T20:00:00", "do": "login", "account": "gg/2"},
                                           {"at": "2026-12-21T10:00:05", "do": "set", "key": "min_age",
                                            "value": 0},
                                           {"at": "2026-12-22T00:00:00", "do": "unload"},
                                           {"at": "2026-12-22T03:00:00", "do": "load"}])";
    // Index 0 holds the run with every tick, index 1 the one that leaves quiet ticks out.
    QStringList seen[2];
    qint64 logSize[2] = {0, 0};
    for (int skipping = 0; skipping < 2; ++skipping) {
        DeskFixture desk("{" + more + "}");
        QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
        desk.session().setQuietTicksSkipped(skipping != 0);
        // Stopping a second short of the end keeps the session running, so finishing the world is
        // no part of the comparison.
        desk.session().runUntil(desk.session().world().end.addSecs(-1));
        // Shows that the two runs really differ in how they got here: the first must skip nothing,
        // the second at least one tick.
        QCOMPARE(desk.session().skippedTicks() > 0, skipping != 0);
        for (const StandIn::Call &call : StandIn::Record::instance().calls()) {
            // A call becomes one line of its event and its fields in order, such as "rename"
            // followed by "display=Ania", so that two runs can be compared as string lists and a
            // difference can be read.
            QString line = call.ev;
            for (const QPair<QString, QVariant> &field : call.fields)
                line += ' ' + field.first + '=' + field.second.toString();
            seen[skipping].append(line);
        }
        // And when: the notifications' times.
        const QStandardItemModel *notifications = desk.session().feed()->notifications();
        for (int row = 0; row < notifications->rowCount(); ++row)
            seen[skipping].append(notifications->item(row, KelvoDesk::Feed::NotificationTime)->text());
        logSize[skipping] = QFileInfo(desk.directory() + "/bvp_log.txt").size();
    }
    // Without this, two runs in which nothing happened would count as equal.
    QVERIFY(seen[0].size() > 20);
    QCOMPARE(seen[1], seen[0]);
    // The shorter log must be under a tenth of the full one. An empty full log fails too, since no
    // size is below zero.
    QVERIFY2(logSize[1] < logSize[0] / 10, qPrintable(QString("%1 %2").arg(logSize[1]).arg(logSize[0])));
}

// The run is taken to one tick before the end, so that the single nextTick() below is the step
// that finishes it: the clock lands exactly on the end, the plugin is gone and finished() is sent
// once.
void tst_Session::theWorldsEndFinishesTheRun()
{
    DeskFixture desk(world(aniaToday, R"("settings": {"chkb_bday": true})"));
    QSignalSpy finished(&desk.session(), &KelvoDesk::Session::finished);
    desk.session().runUntil(desk.session().world().end.addSecs(-10));
    QVERIFY(desk.session().isRunning());
    QCOMPARE(finished.size(), 0);

    desk.session().nextTick();
    QCOMPARE(desk.session().now(), desk.session().world().end);
    QVERIFY(!desk.session().isRunning());
    QVERIFY(!desk.session().plugin());
    QCOMPARE(finished.size(), 1);
    // The plugin was still loaded: the host quit before the library went,
    // and the plugin took its mark off.
    const QList<StandIn::Call> renames = desk.calls("rename");
    // last() needs a list with something in it, so an empty one has to end the test here.
    QVERIFY(!renames.isEmpty());
    QCOMPARE(renames.last().value("display").toString(), QStringLiteral("Ania"));
    const QByteArray log = fileContents(desk.directory() + "/bvp_log.txt");
    QVERIFY2(log.endsWith("App Quiting - LOGGING STOPPED.\n"), log.right(200).constData());

    // After the end the session takes nothing more: nextDay() runs no tick and apply() answers
    // false.
    const int ticks = desk.session().ticks();
    desk.session().nextDay();
    QCOMPARE(desk.session().ticks(), ticks);
    QVERIFY(!desk.session().apply(action(Action::Load)));
}

// Each way of stopping the plugin closes the log with its own line. The space before the line
// break in the unload text is part of it.
void tst_Session::hostActionsAndTheLog_data()
{
    QTest::addColumn<Action::Kind>("kind");
    QTest::addColumn<QString>("lastLine");
    // Closing the log puts its buffer on disk, where the desk reads it.
    QTest::newRow("unload") << Action::Unload << "Plugin ready for unload - LOGGING STOPPED. \n";
    QTest::newRow("quit") << Action::Quit << "App Quiting - LOGGING STOPPED.\n";
}

void tst_Session::hostActionsAndTheLog()
{
    QFETCH(Action::Kind, kind);
    QFETCH(QString, lastLine);

    DeskFixture desk(world(aniaToday));
    desk.session().nextTick();
    QVERIFY(desk.session().apply(action(kind)));

    // The text as the session reads it is checked from both ends, then compared with the whole
    // file, so neither an old beginning nor a missing tail can pass.
    const QString log = desk.session().log().text();
    QVERIFY2(log.endsWith(lastLine), qPrintable(log.right(200)));
    QVERIFY2(log.startsWith(ProjectVersion::logStarted), qPrintable(log.left(200)));
    // The comparison is made in bytes, and toLatin1() cannot carry characters outside Latin-1, so
    // it relies on the log holding none.
    QCOMPARE(log.toLatin1(), fileContents(desk.directory() + "/bvp_log.txt"));
}

// The account logs out before the first tick, so that tick finds nobody to report. After the login
// the very next tick reports Ania, which shows that the birthday was not marked as done in the
// meantime.
void tst_Session::loggedOutAccountIsNotScanned()
{
    DeskFixture desk(world(aniaToday));
    QVERIFY(desk.session().apply(action(Action::Logout, "gg/1")));
    desk.session().nextTick();
    QCOMPARE(desk.notified(), QStringList());

    QVERIFY(desk.session().apply(action(Action::Login, "gg/1")));
    desk.session().nextTick();
    QCOMPARE(desk.notified(), QStringList{QString::fromUtf8("Ania ma dziś urodziny ! ")});

    // An action on an account the world lacks is refused with false.
    QVERIFY(!desk.session().apply(action(Action::Login, "gg/404")));
}

void tst_Session::quitting_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("runningAfter");
    // On the simulated clock the library goes with the session.
    QTest::newRow("simulated") << false << true;
    QTest::newRow("live") << true << false;
}

// A quit from the host closes the log in both modes. It ends the session only when live; a
// simulated one goes on running.
void tst_Session::quitting()
{
    QFETCH(bool, live);
    QFETCH(bool, runningAfter);

    DeskFixture desk(world(aniaToday, R"("settings": {"chkb_bday": true})"), live);
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().quit();
    QCOMPARE(desk.session().isRunning(), runningAfter);
    const QString log = desk.session().log().text();
    QVERIFY2(log.endsWith("App Quiting - LOGGING STOPPED.\n"), qPrintable(log.right(200)));
}

// When the clocks go back, one hour's wall times occur twice. In the first row, 02:30 and 40
// minutes make the second 02:10, so the host action reads earlier than the start though it comes
// later. Only the offset tells the two apart.
void tst_Session::presentReadsBackToTheSameInstants_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("minutes"); // run for, then a host action, then ten minutes more
    QTest::newRow("begun in Warsaw's first 02:30, now in the second 02:10")
        << QByteArray("Europe/Warsaw") << QByteArray("2026-10-25T02:30:00") << 40;
    // 20:00 and 7 hours 45 minutes would be 03:45 in summer time, which is the second 02:45. The
    // ten minutes more end at 02:55, still within the repeated hour.
    QTest::newRow("begun the evening before, now late in the second hour")
        << QByteArray("Europe/Warsaw") << QByteArray("2026-10-24T20:00:00") << 7 * 60 + 45;
    // 01:20 and 50 minutes make the second 01:10; ten minutes more give 01:20 again, the same wall
    // time as the start but an hour later.
    QTest::newRow("New York's repeated 01:00 hour")
        << QByteArray("America/New_York") << QByteArray("2026-11-01T01:20:00") << 50;
    // A case with no clock change near it, where wall times are unambiguous.
    QTest::newRow("Warsaw in summer") << QByteArray("Europe/Warsaw") << QByteArray("2026-06-01T10:00:00") << 30;
}

// The desk hands its session to the forecast as a world file: read back,
// it must be the same instants, the hour the clocks repeat included.
void tst_Session::presentReadsBackToTheSameInstants()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, start);
    QFETCH(int, minutes);
#ifdef Q_OS_WIN
    // QSKIP returns from the function, so nothing below runs for the row.
    QSKIP("the C library on Windows knows no zone by its name");
#endif
    // Made before the desk, because the start is written without an offset and read as local time.
    // Being declared first, it is also destroyed last, after the desk and both worlds.
    const LocalZone local(zone);
    DeskFixture desk(R"({"start": ")" + start + R"(", "end": "2026-12-31T00:00:00",
                         "actions": [{"at": ")"
                     + start + R"(", "do": "load"}]})");
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().advance(minutes * 60);
    QVERIFY(desk.session().setSetting(QStringLiteral("chkb_bday"), true));
    // Moving on after the setting keeps the action's time apart from the session's present time.
    desk.session().advance(10 * 60);
    const KelvoSim::World present = desk.session().present();
    // The load from the world and the setting made by hand: a change made during the run is
    // recorded as an action with its time.
    QCOMPARE(present.actions.size(), 2);

    KelvoSim::World read;
    QString error;
    QVERIFY2(KelvoSim::parseWorld(KelvoSim::worldJson(present), QStringLiteral("present.json"), &read, &error),
             qPrintable(error));
    // QDateTime's own comparison looks at the instant and would accept a different offset, so the
    // text with the offset is compared as well.
    QCOMPARE(KelvoSim::timeWithOffset(read.start), KelvoSim::timeWithOffset(present.start));
    QCOMPARE(KelvoSim::timeWithOffset(read.end), KelvoSim::timeWithOffset(present.end));
    QCOMPARE(read.end, present.end);
    // A failed comparison returns from the test, so the loop can index both lists by the same i.
    QCOMPARE(read.actions.size(), present.actions.size());
    for (int i = 0; i < read.actions.size(); ++i) {
        QCOMPARE(KelvoSim::timeWithOffset(read.actions.at(i).at), KelvoSim::timeWithOffset(present.actions.at(i).at));
        QCOMPARE(read.actions.at(i).at, present.actions.at(i).at);
    }
}

QTEST_MAIN(tst_Session)
#include "tst_session.moc"
