/*
 * Runs the Upcoming pane on sessions built from small JSON worlds and checks the rows, status and
 * signals it gives. Each test starts a DeskFixture, puts a pane on its session, or takes the main
 * window's, and lets the event loop run until a QSignalSpy has recorded the awaited signal.
 * Changes to a setting, the clock or the date go through the session, and the pane follows them by
 * itself. A spy has to be in place before the event loop runs, and has to be cleared before a
 * change whose forecast is awaited. Failures are played by shell scripts that stand where the
 * simulator program would.
 */
#include "deskfixture.h"
#include "usertexts.h"

#include <feed.h>
#include <mainwindow.h>
#include <settingspage.h>
#include <upcoming.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>
#include <QtWidgets/QSpinBox>

#include <cerrno>
#include <signal.h>

using KelvoDesk::Upcoming;

// The "Upcoming" pane: what the plugin will do in the next days, from a
// simulator run on a copy of the session.
class tst_Upcoming : public QObject
{
    Q_OBJECT

private slots:
    void minimumAgeChangesThePane();
    // QtTest calls the slot with the _data ending first, then runs the test of the same name once
    // for each row it added.
    void settingChangesTheBirthday_data();
    void settingChangesTheBirthday();
    void forecastIsWhatTheRunThenDoes();
    void whatHappensGoesFromThePane();
    void aChangeDuringARunStartsAgain();
    void goesWhileItsChildRuns();
    void simulatorFailureIsShown_data();
    void simulatorFailureIsShown();
    void noForecastWithoutASimulatedClock_data();
    void noForecastWithoutASimulatedClock();
};

namespace {
// In milliseconds. A wait ends as soon as its signal comes, so only a signal that stays away costs
// this long.
const int HangBound = 60000;
// The date the fixture's worlds start on, and so row 0 of the model; Ala's birthday, three days
// on, is row 3, 2026-12-23.
const QDate firstDate(2026, 12, 20);

// Ala's birthday three days after the first date; marks on.
QByteArray birthdayWorld(const QByteArray &settings = R"({"chkb_bday": true})")
{
    // The settings go in as raw JSON after their key, so an argument has to be a complete object.
    return world(R"([{"id": "1", "display": "Ala", "birthdayInDays": 3}])", "\"settings\": " + settings);
}

// QSignalSpy::wait() sees only signals that come after it is called, so one recorded earlier is
// looked for first. For the same reason a spy not cleared makes this return at once, with the old
// forecast still in the pane.
bool waitFor(QSignalSpy &spy)
{
    return !spy.isEmpty() || spy.wait(HangBound);
}

// A stand-in for the simulator, a shell script.
QString script(const QTemporaryDir &dir, const QByteArray &body)
{
    // Lies in the caller's temporary directory and goes with it. The file is closed, and so
    // flushed, on return, before a caller can start it. An empty string tells that it could not be
    // written.
    QFile file(dir.filePath("fake-sim"));
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        return QString();
    // Without the owner's execute bit the script could not be started as a program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file.fileName();
}
} // namespace

// The pane in the window follows the page's spin box.
void tst_Upcoming::minimumAgeChangesThePane()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    KelvoDesk::MainWindow window(&desk.session(), "fixture.json");
    Upcoming *upcoming = window.upcoming();
    QSignalSpy ready(upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(ready));
    const QString birthday = QString::fromUtf8("Ala ma dziś urodziny ! ");
    // The birthday gives two rows on its date: first the notification's text, then the name with
    // today's mark added.
    QCOMPARE(upcoming->texts(firstDate.addDays(3), Upcoming::TextColumn),
             QStringList({birthday, "Ala" + UserTexts::markToday()}));
    // Today has a row too: 2026-12-20 to 2027-01-19 is 30 days ahead and 31 rows.
    QCOMPARE(upcoming->model()->rowCount(), Upcoming::Days + 1);
    QCOMPARE(window.upcomingView()->model(), upcoming->model());

    ready.clear();
    window.settingsPage()->spinBox("min_age")->setValue(29); // Ala turns 28
    QVERIFY(waitFor(ready));
    QCOMPARE(upcoming->texts(firstDate.addDays(3), Upcoming::TextColumn), QStringList());
    // A date on which nothing happens keeps its row and says so, which is why rows can be found by
    // counting days.
    QCOMPARE(upcoming->model()->item(3)->data(Upcoming::TextRole).toString(), QString("2026-12-23, Wednesday: nothing"));

    ready.clear();
    // The limit is inclusive: at 28 Ala, who turns 28, is back, while 29 left her out.
    window.settingsPage()->spinBox("min_age")->setValue(28);
    QVERIFY(waitFor(ready));
    QCOMPARE(upcoming->texts(firstDate.addDays(3), Upcoming::TextColumn).value(0), birthday);
}

void tst_Upcoming::settingChangesTheBirthday_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("what");

    // What a birthday brings with marks on and no wish: the notification, then the renaming.
    const QStringList plain{"notification", "name"};
    QTest::newRow("marks off") << QByteArray(R"({"chkb_bday": true})") << "chkb_bday" << QVariant(false)
                               << QStringList{"notification"};
    // The second notification is the one telling that the wish was sent, so it comes straight
    // after the wish and before the renaming.
    QTest::newRow("wishes on") << QByteArray(R"({"chkb_bday": true})") << "auto_send_wish" << QVariant(true)
                               << QStringList{"notification", "wish to Ala", "notification", "name"};
    // With no text there is nothing to send, so even with auto_send_wish on, the wish and its
    // notification both go.
    QTest::newRow("an empty wish text") << QByteArray(R"({"chkb_bday": true, "auto_send_wish": true})") << "msg_wish"
                                        << QVariant(QString()) << plain;
    // Starts from a limit of 40, which hides the birthday altogether, so here the change brings
    // rows in.
    QTest::newRow("minimum age down to Ala's") << QByteArray(R"({"chkb_bday": true, "min_age": 40})") << "min_age"
                                               << QVariant(28) << plain;
}

// What the birthday brings, before and after a setting changes.
void tst_Upcoming::settingChangesTheBirthday()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QStringList, what);
    DeskFixture desk(birthdayWorld(settings));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(ready));
    const QStringList before = upcoming.texts(firstDate.addDays(3), Upcoming::WhatColumn);

    ready.clear();
    QVERIFY(desk.session().setSetting(key, value));
    QVERIFY(waitFor(ready));
    QCOMPARE(upcoming.texts(firstDate.addDays(3), Upcoming::WhatColumn), what);
    // Guards the table: a row whose setting changed nothing would pass the comparison above
    // without proving that the pane had followed.
    QVERIFY(before != what);
}

// Forecast on the first morning, with today's reminders given already; the
// session, run on, does just what the pane said.
void tst_Upcoming::forecastIsWhatTheRunThenDoes()
{
    // Birthdays 0, 7, 14 and 21 days away make reminders of several contacts fall on the same
    // dates. The world ends on 2027-01-30, after the last forecast date, so the run below is not
    // cut short.
    DeskFixture desk(world(R"([{"id": "1", "display": "Ala", "birthdayInDays": 7},
                               {"id": "2", "display": "Bea", "birthdayInDays": 14},
                               {"id": "3", "display": "Cyla", "birthdayInDays": 0},
                               {"id": "4", "display": "Dora", "birthdayInDays": 21}])",
                           R"("end": "2027-01-30T00:00:00",
                              "settings": {"chkb_grupa": true, "chkb_bday": true, "auto_send_wish": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().advance(60);
    QCOMPARE(desk.notified().size(), 4); // three reminders and a wish sent
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(ready));

    QStringList forecast;
    QStandardItemModel *model = upcoming.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *day = model->item(row);
        for (int child = 0; child < day->rowCount(); ++child) {
            // Only notifications are compared, as they are what the session's feed lists; wishes
            // and renamings are passed over.
            if (day->child(child, Upcoming::WhatColumn)->text() == "notification") {
                // Built as "date time text", the same form as the feed's time column followed by
                // its text, so that the two lists can be compared as strings.
                forecast.append(day->data(Qt::UserRole).toDate().toString(Qt::ISODate) + ' '
                                + day->child(child, Upcoming::TimeColumn)->text() + ' '
                                + day->child(child, Upcoming::TextColumn)->data(Upcoming::TextRole).toString());
            }
        }
    }
    // Ala's day and Bea's and Dora's reminders in a week, then Bea's day and
    // Dora's 7 days, then Dora's day; nothing more today.
    QCOMPARE(forecast.size(), 9);
    // Nothing is left for the first date, so the forecast opens with the first tick of the 27th,
    // at midnight.
    QVERIFY2(forecast.first().startsWith("2026-12-27 00:00:00 "), qPrintable(forecast.first()));

    const QDateTime from = desk.session().now();
    // Up to the last second the pane covers: the first date plus 31 days is 2027-01-20 00:00:00,
    // less one second 2027-01-19 23:59:59.
    desk.session().runUntil(QDateTime(firstDate.addDays(Upcoming::Days + 1), QTime(0, 0)).addSecs(-1));
    QStandardItemModel *notifications = desk.session().feed()->notifications();
    QStringList run;
    // The feed keeps its newest entry on top, so it is read from the bottom to get the order of
    // time.
    for (int row = notifications->rowCount() - 1; row >= 0; --row) {
        const QString time = notifications->item(row, KelvoDesk::Feed::NotificationTime)->text();
        // Leaves out the four notifications given before the forecast was made.
        if (QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss") > from) {
            run.append(time + ' '
                       + notifications->item(row, KelvoDesk::Feed::NotificationText)->data(KelvoDesk::Feed::TextRole)
                             .toString());
        }
    }
    QCOMPARE(forecast, run);
}

// Two birthdays today, one contact a tick: as the ticks come, their rows go.
void tst_Upcoming::whatHappensGoesFromThePane()
{
    DeskFixture desk(world(R"([{"id": "1", "display": "Ala", "birthdayInDays": 0},
                               {"id": "2", "display": "Bea", "birthdayInDays": 0}])",
                           R"("settings": {"chkb_bday": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(ready));
    // Each contact has a notification and a renaming in one tick, hence each time twice; the ticks
    // are ten seconds apart.
    QCOMPARE(upcoming.texts(firstDate, Upcoming::TimeColumn),
             QStringList({"08:00:10", "08:00:10", "08:00:20", "08:00:20"}));

    desk.session().nextTick();
    QCOMPARE(upcoming.texts(firstDate, Upcoming::TimeColumn), QStringList({"08:00:20", "08:00:20"}));
    desk.session().nextTick();
    QCOMPARE(upcoming.texts(firstDate, Upcoming::TimeColumn), QStringList());
    QStandardItem *today = upcoming.model()->item(0);
    QCOMPARE(today->data(Upcoming::TextRole).toString(), QString("2026-12-20, Sunday (today): nothing"));
    // The rows went as their time came, without another run of the simulator.
    QVERIFY(!upcoming.isWorking());

    // A new date: yesterday goes at once, the forecast from today comes later.
    desk.session().nextDay();
    // Read without waiting: the old date's row has to be gone by the time nextDay() returns.
    QCOMPARE(upcoming.model()->item(0)->data(Qt::UserRole).toDate(), firstDate.addDays(1));
    QVERIFY(upcoming.isWorking());
}

// Only the run of the last change reaches the pane.
void tst_Upcoming::aChangeDuringARunStartsAgain()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy started(&upcoming, &Upcoming::forecastStarted);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(started));
    QVERIFY(ready.isEmpty());
    // Comes after the first start and before its result, so the first run is still under way with
    // the old age limit.
    QVERIFY(desk.session().setSetting("min_age", 29));
    QVERIFY(upcoming.isWorking());
    QCOMPARE(upcoming.status(), QString("Working out the next 30 days…"));
    QVERIFY(waitFor(ready));
    // Two starts and one result: the first run was dropped without a signal.
    QCOMPARE(started.size(), 2);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(upcoming.texts(firstDate.addDays(3), Upcoming::TextColumn), QStringList());
    QVERIFY(!upcoming.isWorking());
    QCOMPARE(upcoming.status(), QString("From 2026-12-20 08:00:00 to the end of 2027-01-19, if the host does nothing more."));
}

// The window closes while the simulator is at work: the child is killed
// and its folder goes, and nothing of it comes back.
void tst_Upcoming::goesWhileItsChildRuns()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    // Writes its process id beside itself, then loops for ever, so that nothing but a kill can end
    // it.
    const QString path = script(dir, "echo \"$$\" > \"$0.pid\"\nwhile :; do sleep 1; done");
    QVERIFY(!path.isEmpty());
    // Held by pointer so that the pane can be destroyed midway, while its session lives on.
    QScopedPointer<Upcoming> upcoming(new Upcoming(&desk.session(), path));
    QSignalSpy started(upcoming.data(), &Upcoming::forecastStarted);
    QVERIFY(waitFor(started));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path + ".pid"), HangBound);
    QVERIFY(desk.session().setSetting("min_age", 29)); // killed, with the next run still to start
    upcoming.reset();
    QFile pid(path + ".pid");
    QVERIFY(pid.open(QIODevice::ReadOnly));
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not waited for still counts as existing, so the pane has to reap its child as well as kill
    // it.
    QCOMPARE(::kill(pid.readAll().trimmed().toInt(), 0), -1);
    // Tells "no such process" from a process that exists but may not be signalled, for which
    // kill() also gives -1.
    QCOMPARE(errno, ESRCH);
}

void tst_Upcoming::simulatorFailureIsShown_data()
{
    QTest::addColumn<QByteArray>("body"); // of the script; none: no such program
    QTest::addColumn<QString>("message");
    // The warning comes first and must not be taken for the reason; the error is shown without the
    // program's name in front.
    QTest::newRow("an error of its own") << QByteArray("echo 'kelvo-sim: warning: on' >&2\n"
                                                       "echo 'kelvo-sim: cannot load the plugin: gone' >&2\nexit 3")
                                         << "cannot load the plugin: gone";
    QTest::newRow("a failure without a word") << QByteArray("exit 1") << "kelvo-sim ended with status 1";
    QTest::newRow("killed") << QByteArray("kill -KILL $$") << "kelvo-sim ended by a signal";
    // The first line is valid JSON, so the fault is in the second; lines are counted from 1.
    QTest::newRow("output that is no stream") << QByteArray("echo '{\"ev\":\"upcoming\"}'\necho 'Upcoming in'")
                                              << "kelvo-sim gave a line that is not an event (line 2)";
    // A clean exit is no success by itself: output without the forecast's heading is a failure
    // too.
    QTest::newRow("no heading") << QByteArray("exit 0") << "kelvo-sim gave no forecast";
    QTest::newRow("no such program") << QByteArray() << "cannot start %1: execvp: No such file or directory";
}

void tst_Upcoming::simulatorFailureIsShown()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    const QString path = body.isEmpty() ? dir.filePath("missing") : script(dir, body);
    QVERIFY(!path.isEmpty());
    Upcoming upcoming(&desk.session(), path);
    QSignalSpy failed(&upcoming, &Upcoming::forecastFailed);
    QVERIFY(waitFor(failed));
    // The script's path is known only once the temporary directory exists, so the row carries %1
    // in its place.
    const QString expected = message.contains("%1") ? message.arg(path) : message;
    QCOMPARE(failed.first().first().toString(), expected);
    QCOMPARE(upcoming.status(), "No forecast: " + expected);
    QCOMPARE(upcoming.model()->rowCount(), 0);
}

void tst_Upcoming::noForecastWithoutASimulatedClock_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("status");
    QTest::newRow("live") << true << "No forecast on the system clock: it runs ahead on the simulated one only.";
    QTest::newRow("the world's end") << false << "The run has ended: the plugin library is unloaded.";
}

void tst_Upcoming::noForecastWithoutASimulatedClock()
{
    QFETCH(bool, live);
    QFETCH(QString, status);
    DeskFixture desk(birthdayWorld(), live);
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    // On the system clock no forecast comes, so waiting for one would only run into the bound. On
    // the simulated clock the pane is filled first, to show that the end of the run empties it.
    if (!live) {
        QVERIFY(waitFor(ready));
        QVERIFY(upcoming.model()->rowCount() > 0);
        desk.session().nextDay();
        desk.session().nextDay(); // to the end
        QVERIFY(!desk.session().isRunning());
    }
    // Polled, since no signal is awaited for this status.
    QTRY_COMPARE_WITH_TIMEOUT(upcoming.status(), status, HangBound);
    QVERIFY(!upcoming.isWorking());
    QCOMPARE(upcoming.model()->rowCount(), 0);
}

// With the widgets module in use this makes a QApplication, which the test with the main window
// needs.
QTEST_MAIN(tst_Upcoming)
#include "tst_upcoming.moc"
