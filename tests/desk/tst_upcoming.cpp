// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"
#include "localzone.h"
#include "usertexts.h"

#include <feed.h>
#include <mainwindow.h>
#include <settingspage.h>
#include <upcoming.h>
#include <worldwriter.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeView>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

using KelvoDesk::Upcoming;
using KelvoSim::Action;

// The "Upcoming" pane: what the plugin will do in the next days, from a
// simulator run on a copy of the session.
class tst_Upcoming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void minimumAgeChangesThePane();
    void settingChangesTheBirthday_data();
    void settingChangesTheBirthday();
    void forecastIsWhatTheRunThenDoes();
    void whatHappensGoesFromThePane();
    void aChangeDuringARunStartsAgain();
    void goesWhileItsChildRuns();
    void aNewDateLeavesARunThatStillHolds();
    void keepsUpWithADayPerTenSeconds_data();
    void keepsUpWithADayPerTenSeconds();
    void runsInAFolderOfItsUsersOwn();
    void aFolderItCannotMakeIsShown();
    void theLastYearsEndIsShown();
    void simulatorFailureIsShown_data();
    void simulatorFailureIsShown();
    void aStuckChildIsEndedAndSaidSo();
    void followingIsAReplay_data();
    void followingIsAReplay();
    void noForecastWithoutASimulatedClock_data();
    void noForecastWithoutASimulatedClock();

private:
    QTemporaryDir m_temp; // TMPDIR of the whole test, where the desks' folders go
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

namespace {
// Contacts with birthdays from a month before the first date on, one every
// few days, and more without one.
QByteArray manyContacts(int count)
{
    QByteArray contacts = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            contacts += ',';
        contacts += QStringLiteral(R"({"id": "%1", "display": "Kontakt %1")").arg(i).toUtf8();
        if (i % 6 == 0)
            contacts += QStringLiteral(R"(, "birthdayInDays": %1)").arg(i % 366 - 30).toUtf8();
        contacts += '}';
    }
    return contacts + ']';
}

QString forecastParent()
{
    return QDir::temp().filePath(QStringLiteral("kelvo-desk-%1").arg(::getuid()));
}

// The dates the model has rows for.
QList<QDate> datesOf(const QStandardItemModel *model)
{
    QList<QDate> list;
    for (int row = 0; row < model->rowCount(); ++row)
        list.append(model->item(row)->data(Qt::UserRole).toDate());
    return list;
}
} // namespace

void tst_Upcoming::initTestCase()
{
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
}

// Every pane took its folder away.
void tst_Upcoming::cleanupTestCase()
{
    QCOMPARE(QDir(forecastParent()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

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
    QCOMPARE(upcoming->texts(firstDate.addDays(3), Upcoming::TextColumn),
             QStringList({birthday, "Ala" + UserTexts::markToday()}));
    QCOMPARE(upcoming->model()->rowCount(), Upcoming::Days + 1);
    QCOMPARE(window.upcomingView()->model(), upcoming->model());

    ready.clear();
    window.settingsPage()->spinBox("min_age")->setValue(29); // Ala turns 28
    QVERIFY(waitFor(ready));
    QCOMPARE(upcoming->texts(firstDate.addDays(3), Upcoming::TextColumn), QStringList());
    QCOMPARE(upcoming->model()->item(3)->data(Upcoming::TextRole).toString(),
             QString("2026-12-23, Wednesday: nothing"));

    ready.clear();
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

    const QStringList plain{"notification", "name"};
    QTest::newRow("marks off") << QByteArray(R"({"chkb_bday": true})") << "chkb_bday" << QVariant(false)
                               << QStringList{"notification"};
    QTest::newRow("wishes on") << QByteArray(R"({"chkb_bday": true})") << "auto_send_wish" << QVariant(true)
                               << QStringList{"notification", "wish to Ala", "notification", "name"};
    QTest::newRow("an empty wish text") << QByteArray(R"({"chkb_bday": true, "auto_send_wish": true})") << "msg_wish"
                                        << QVariant(QString()) << plain;
    QTest::newRow("minimum age down to Ala's")
        << QByteArray(R"({"chkb_bday": true, "min_age": 40})") << "min_age" << QVariant(28) << plain;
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
            if (day->child(child, Upcoming::WhatColumn)->text() == "notification") {
                forecast.append(day->data(Qt::UserRole).toDate().toString(Qt::ISODate) + ' '
                                + day->child(child, Upcoming::TimeColumn)->text() + ' '
                                + day->child(child, Upcoming::TextColumn)->data(Upcoming::TextRole).toString());
            }
        }
    }
    // Ala's day and Bea's and Dora's reminders in a week, then Bea's day and
    // Dora's 7 days, then Dora's day; nothing more today.
    QCOMPARE(forecast.size(), 9);
    QVERIFY2(forecast.first().startsWith("2026-12-27 00:00:00 "), qPrintable(forecast.first()));

    const QDateTime from = desk.session().now();
    desk.session().runUntil(QDateTime(firstDate.addDays(Upcoming::Days + 1), QTime(0, 0)).addSecs(-1));
    QStandardItemModel *notifications = desk.session().feed()->notifications();
    QStringList run;
    for (int row = notifications->rowCount() - 1; row >= 0; --row) {
        const QString time = notifications->item(row, KelvoDesk::Feed::NotificationTime)->text();
        if (QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss") > from) {
            run.append(time + ' '
                       + notifications->item(row, KelvoDesk::Feed::NotificationText)
                             ->data(KelvoDesk::Feed::TextRole)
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
    QVERIFY(desk.session().setSetting("min_age", 29));
    QVERIFY(upcoming.isWorking());
    QCOMPARE(upcoming.status(), QString("Working out the next 30 days…"));
    QVERIFY(waitFor(ready));
    QCOMPARE(started.size(), 2);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(upcoming.texts(firstDate.addDays(3), Upcoming::TextColumn), QStringList());
    QVERIFY(!upcoming.isWorking());
    QCOMPARE(upcoming.status(),
             QString("From 2026-12-20 08:00:00 to the end of 2027-01-19, if the host does nothing more."));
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

// A new date with nothing else changed: the run under way still holds for
// all but the newest date, so it ends and shows, and the next run follows.
void tst_Upcoming::aNewDateLeavesARunThatStillHolds()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    const QString path = script(dir, "sleep 1\nexec '" KELVO_SIM_PATH "' \"$@\"");
    QVERIFY(!path.isEmpty());
    Upcoming upcoming(&desk.session(), path);
    QSignalSpy started(&upcoming, &Upcoming::forecastStarted);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(started));
    desk.session().nextDay();
    QVERIFY(waitFor(ready));
    QCOMPARE(started.size(), 1);
    // What the first run found, from the new date on.
    QCOMPARE(datesOf(upcoming.model()).first(), firstDate.addDays(1));
    QCOMPARE(datesOf(upcoming.model()).last(), firstDate.addDays(Upcoming::Days));
    QCOMPARE(upcoming.texts(firstDate.addDays(3), Upcoming::TextColumn).value(0),
             QString::fromUtf8("Ala ma dziś urodziny ! "));
    QVERIFY(upcoming.isWorking());

    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, HangBound);
    QCOMPARE(started.size(), 2);
    QCOMPARE(datesOf(upcoming.model()).first(), firstDate.addDays(1));
    QCOMPARE(datesOf(upcoming.model()).last(), firstDate.addDays(1 + Upcoming::Days));
    QVERIFY(upcoming.status().startsWith("From 2026-12-21 08:00:00 "));
    QVERIFY(!upcoming.isWorking());
}

void tst_Upcoming::keepsUpWithADayPerTenSeconds_data()
{
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("age");   // days the session has run before
    QTest::addColumn<int>("dates"); // new dates to come
    QTest::newRow("1,000 contacts") << 1000 << 0 << 1;
    QTest::newRow("12 contacts, six weeks on") << 12 << 42 << 2;
}

// At a day per ten seconds a new date comes every ten seconds: each one's
// forecast, to its last date, comes of one run, and no run is thrown away
// on the way. The session starts ten minutes before midnight,
// so that the first new date comes at once.
void tst_Upcoming::keepsUpWithADayPerTenSeconds()
{
    QFETCH(int, contacts);
    QFETCH(int, age);
    QFETCH(int, dates);
    DeskFixture desk(world(manyContacts(contacts), R"("start": "2026-12-20T23:50:00", "end": "2027-12-20T08:00:00",
                              "actions": [{"at": "2026-12-20T23:50:00", "do": "load"}],
                              "settings": {"chkb_grupa": true, "chkb_bday": true, "auto_send_wish": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    for (int day = 0; day < age; ++day)
        desk.session().nextDay();
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy started(&upcoming, &Upcoming::forecastStarted);
    QSignalSpy ready(&upcoming, &Upcoming::forecastReady);
    QVERIFY(waitFor(ready));
    for (int date = 0; date < dates; ++date) {
        const QDate today = desk.session().now().date().addDays(1);
        desk.session().runUntil(QDateTime(today, QTime(0, 0, 10)));
        QTRY_VERIFY_WITH_TIMEOUT(!upcoming.isWorking(), HangBound);
        QCOMPARE(datesOf(upcoming.model()).first(), today);
        QCOMPARE(datesOf(upcoming.model()).last(), today.addDays(Upcoming::Days));
        QVERIFY2(upcoming.status().startsWith("From " + today.toString(Qt::ISODate)), qPrintable(upcoming.status()));
    }
    // One run for the first forecast and one for each new date: none was
    // thrown away and started again, so the forecast's cost per date is one
    // run's, whose time the benchmarks follow.
    QCOMPARE(started.size(), 1 + dates);
    QCOMPARE(ready.size(), started.size());
}

// The world with its names and birthdays goes into a folder the user alone
// may read, and the folder goes with the pane.
void tst_Upcoming::runsInAFolderOfItsUsersOwn()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    // The world is the last argument, in the run's folder, in the desk's;
    // the work folder comes before it.
    const QString path = script(dir, "for world; do :; done; run=$(dirname \"$world\"); desk=$(dirname \"$run\")\n"
                                     "echo $(stat -c %a \"$run\" \"$desk\" \"$(dirname \"$desk\")\")"
                                     " $(stat -c %F \"$run/work/bvp_log.txt\") >&2; exit 1");
    const QString parent = dir.filePath("forecasts");
    QScopedPointer<Upcoming> upcoming(new Upcoming(&desk.session(), path, nullptr, parent));
    QSignalSpy failed(upcoming.data(), &Upcoming::forecastFailed);
    QVERIFY(waitFor(failed));
    // The child's last line of standard error: the modes of the run's
    // folder, the desk's and their parent, and what lies at the log's name
    // in the work folder: a folder, so that the plugin writes no log there.
    QCOMPARE(failed.first().first().toString(), QString("700 700 700 directory"));
    const QStringList entries = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries.at(0).startsWith("desk-") && entries.at(1) == entries.at(0) + ".lock",
             qPrintable(entries.join(' ')));
    upcoming.reset();
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_Upcoming::aFolderItCannotMakeIsShown()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    const QString parent = dir.filePath("forecasts");
    QFile file(parent);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH, nullptr, parent);
    QSignalSpy failed(&upcoming, &Upcoming::forecastFailed);
    QVERIFY(waitFor(failed));
    QCOMPARE(upcoming.status(), "No forecast: cannot make a folder to run it in: " + parent + " is not a folder");
}

// Times past 9999-12-31 have no ISO 8601 form: the simulator says so, and
// the pane shows it.
void tst_Upcoming::theLastYearsEndIsShown()
{
    DeskFixture desk(world("[]", R"("start": "9999-12-20T08:00:00", "end": "9999-12-22T08:00:00",
                                     "actions": [{"at": "9999-12-20T08:00:00", "do": "load"}])"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Upcoming upcoming(&desk.session(), KELVO_SIM_PATH);
    QSignalSpy failed(&upcoming, &Upcoming::forecastFailed);
    QVERIFY(waitFor(failed));
    QCOMPARE(
        upcoming.status(),
        QString("No forecast: --upcoming: 30 date(s) after the world's end (9999-12-20) reach the year 10000, past "
                "the last date a time can be written for (9999-12-31); this world allows at most 11"));
    QCOMPARE(upcoming.model()->rowCount(), 0);
}

void tst_Upcoming::simulatorFailureIsShown_data()
{
    QTest::addColumn<QByteArray>("body"); // of the script; none: no such program
    QTest::addColumn<QString>("message");
    QTest::newRow("an error of its own") << QByteArray("echo 'kelvo-sim: warning: on' >&2\n"
                                                       "echo 'kelvo-sim: cannot load the plugin: gone' >&2\nexit 3")
                                         << "cannot load the plugin: gone";
    QTest::newRow("a failure without a word") << QByteArray("exit 1") << "kelvo-sim ended with status 1";
    QTest::newRow("killed") << QByteArray("kill -KILL $$")
                            << "kelvo-sim was ended by signal 9 (Killed) before it finished; the next date or change "
                               "starts a new one";
    QTest::newRow("output that is no stream")
        << QByteArray("echo '{\"ev\":\"upcoming\",\"run\":1}'\necho 'Upcoming in'")
        << "kelvo-sim gave a line that is not an event (line 2)";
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

// A child that stops (SIGSTOP, or hangs) says nothing more: once it has
// been silent for longer than its run can take, it is ended and the pane
// says the forecast is not coming; the next date starts a new one. The
// bound's floor is cut to a tenth of a second, so the wait is short.
void tst_Upcoming::aStuckChildIsEndedAndSaidSo()
{
    DeskFixture desk(birthdayWorld());
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QTemporaryDir dir;
    const QString path = script(dir, "echo \"$$\" > \"$0.pid\"\nkill -STOP $$\necho '{\"ev\":\"upcoming\"}'");
    QVERIFY(!path.isEmpty());
    Upcoming upcoming(&desk.session(), path);
    upcoming.setSilenceFloor(100);
    QSignalSpy started(&upcoming, &Upcoming::forecastStarted);
    QSignalSpy failed(&upcoming, &Upcoming::forecastFailed);
    QVERIFY(waitFor(failed));
    // One contact, 31 dates ahead: a hundred milliseconds and a little.
    QCOMPARE(upcoming.silenceBound(1, 0), qint64(106));
    const QString message = "kelvo-sim gave no word for 0.1 s, longer than a forecast of this session takes, and was "
                            "ended; the next date or change starts a new one";
    QCOMPARE(failed.first().first().toString(), message);
    QCOMPARE(upcoming.status(), "No forecast: " + message);
    QCOMPARE(upcoming.model()->rowCount(), 0);
    QVERIFY(!upcoming.isWorking());
    QFile pid(path + ".pid");
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const int child = pid.readAll().trimmed().toInt();
    QTRY_VERIFY_WITH_TIMEOUT(::kill(child, 0) == -1 && errno == ESRCH, HangBound);

    desk.session().nextDay();
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, HangBound);
}

namespace {
// kelvo-sim's --json lines from a process, up to and with the one that
// ends the forecast numbered run (or all of them, for 0), the heading's
// number taken out; empty when it gave none in time.
QList<QByteArray> forecastLines(QProcess &process, QByteArray *buffered, int run)
{
    QList<QByteArray> lines;
    const QByteArray number = ",\"run\":" + QByteArray::number(run);
    const QByteArray end = "\"ev\":\"upcoming-end\"" + number + '}';
    bool in = run == 0;
    QDeadlineTimer deadline(HangBound);
    for (;;) {
        int newline;
        while ((newline = buffered->indexOf('\n')) >= 0) {
            QByteArray line = buffered->left(newline);
            buffered->remove(0, newline + 1);
            if (run == 0) {
                lines.append(line);
                continue;
            }
            if (line.contains("\"ev\":\"upcoming\"") && line.endsWith(number + '}')) {
                in = true;
                line.replace(number + '}', "}");
            }
            if (line.contains("upcoming-failed") && line.contains(number))
                return {line};
            if (line.endsWith(end))
                return lines;
            if (in)
                lines.append(line);
        }
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            return run == 0 ? lines : QList<QByteArray>();
        if (deadline.hasExpired())
            return {};
        process.waitForReadyRead(int(deadline.remainingTime()));
        *buffered += process.readAllStandardOutput();
    }
}
} // namespace

void tst_Upcoming::followingIsAReplay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::newRow("Europe/Warsaw, across the autumn change") << QByteArray("Europe/Warsaw") << "2026-09-20T08:00:00";
    QTest::newRow("America/Havana, where midnight is skipped") << QByteArray("America/Havana") << "2026-01-10T23:50:00";
    QTest::newRow("UTC, over a year's end") << QByteArray("UTC") << "2026-11-01T00:00:05";
}

// The pane's child follows the session and gives each forecast from where
// the session stands, with no replay of its past; what it gives is what
// kelvo-sim --upcoming gives over the session's world written out then,
// which replays the whole past, line for line, over sessions of more than
// 90 days with settings, renames, logins and reloads on the way (and that
// replay is what a plain run gives: tst_simupcoming). The session leaves
// its own quiet ticks out (tst_session: the host sees the same).
void tst_Upcoming::followingIsAReplay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    LocalZone local(zone);
    DeskFixture desk(world(manyContacts(300), QStringLiteral(R"("start": "%1", "end": "2028-01-01T00:00:00",
                              "actions": [{"at": "%1", "do": "load"}],
                              "settings": {"chkb_grupa": true, "chkb_bday": true, "auto_send_wish": true})")
                                                  .arg(start)
                                                  .toUtf8()));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    KelvoDesk::Session &session = desk.session();
    session.setQuietTicksSkipped(true);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("follow/bvp_log.txt")));
    QProcess follower;
    QByteArray followed;

    const auto action = [](Action::Kind kind, const char *key = nullptr, const QVariant &value = QVariant()) {
        Action action;
        action.kind = kind;
        action.account = "gg/1";
        action.contact = "6";
        action.display = "Kontakt szósty";
        action.key = QString::fromLatin1(key);
        action.value = value;
        return action;
    };
    // Days to go on (and a few seconds, off the ticks' instants), then an
    // action (or none), then a forecast.
    const QList<QPair<int, QList<Action> > > steps = {
        {0, {}},
        {0, {action(Action::Set, "min_age", 29)}},
        {3, {action(Action::Rename)}},
        {14, {action(Action::Set, "chkb_bday", false), action(Action::Set, "chkb_bday", true)}},
        {20, {action(Action::Logout)}},
        {2, {action(Action::Login), action(Action::Set, "min_age", 7)}},
        {25, {action(Action::Unload)}},
        {1, {action(Action::Load), action(Action::Set, "auto_send_wish", false)}},
        {30, {}},
        {1, {}},
    };
    int run = 0;
    int events = 0;
    for (const auto &step : steps) {
        session.runUntil(session.now().addDays(step.first).addSecs(step.first > 0 ? 3 : 0));
        for (const Action &each : step.second)
            QVERIFY(session.apply(each));
        ++run;
        const QString path = dir.filePath(QStringLiteral("world-%1.json").arg(run));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(KelvoSim::worldJson(session.present())) > 0);
        file.close();
        if (run == 1) {
            follower.start(KELVO_SIM_PATH,
                           {"--upcoming", "30", "--json", "--follow", "--workdir", dir.filePath("follow"), path});
        } else {
            follower.write(QFile::encodeName(path) + '\n');
        }
        const QList<QByteArray> following = forecastLines(follower, &followed, run);

        QProcess replay;
        replay.start(KELVO_SIM_PATH, {"--upcoming", "30", "--json", "--workdir", dir.filePath("replay"), path});
        QVERIFY(replay.waitForStarted(HangBound));
        QByteArray replayed;
        const QList<QByteArray> lines = forecastLines(replay, &replayed, 0);
        QVERIFY(replay.state() == QProcess::NotRunning || replay.waitForFinished(HangBound));
        QCOMPARE(replay.exitCode(), 0);
        QVERIFY2(!lines.isEmpty() && lines.first().contains("\"ev\":\"upcoming\""),
                 qPrintable(QString("step %1").arg(run)));
        QCOMPARE(following, lines);
        events += lines.size() - 1;
    }
    QVERIFY(session.world().start.daysTo(session.now()) > 90);
    QVERIFY(events > 100);
    follower.closeWriteChannel();
    QVERIFY(follower.waitForFinished(HangBound));
    QCOMPARE(follower.exitCode(), 0);
    // No log was written where a folder stands at its name.
    QVERIFY(QFileInfo(dir.filePath("follow/bvp_log.txt")).isDir());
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
