// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simprocess.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <signal.h>

// kelvo-sim --upcoming: what the plugin does after a world's end, from the
// state the world leaves it in.
class tst_SimUpcoming : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot here as a test, except that a slot ending in _data is called
    // first to fill the table for the test of the same name. The two names must stay in step: a
    // test whose table is not found runs once without one, and its QFETCH fails.
    void showsEachDate_data();
    void showsEachDate();
    void streamIsWhatTheRunGoesOnToDo();
    void forecastIsWhatAFullRunShows_data();
    void forecastIsWhatAFullRunShows();
    void daysTakeLeadingZeros_data();
    void daysTakeLeadingZeros();
    void outputOnAFullDeviceIsAFailure_data();
    void outputOnAFullDeviceIsAFailure();
    void followingSaysWhatGoesWrong_data();
    void followingSaysWhatGoesWrong();
};

namespace {
// Loaded at 10:00 with marks on: the first tick reminds Ala, whose birthday
// is a week on, and Ola's is the day after tomorrow.
QJsonObject smallWorld(const QJsonArray &laterActions)
{
    // The start, the end and the two birthdays are what `heading`, the expected texts of
    // showsEachDate_data() and the dates of daysTakeLeadingZeros_data() are worked out from. Ola's
    // 2 days from 1 June give the 3 June block, for example, so a change here has to be carried to
    // those places.
    QJsonObject world = QJsonDocument::fromJson(R"({
        "start": "2026-06-01T10:00:00", "end": "2026-06-01T12:00:00",
        "settings": {"chkb_bday": true},
        "protocols": ["gg"],
        "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
            {"id": "1", "display": "Ala", "birthdayInDays": 7},
            {"id": "2", "display": "Ola", "birthdayInDays": 2}]}]
    })")
                            .object();
    // The load stands first and at the world's start, so actions made with at11() find the plugin
    // loaded for an hour.
    QJsonArray actions{QJsonObject{{"at", "2026-06-01T10:00:00"}, {"do", "load"}}};
    for (const QJsonValue &action : laterActions)
        actions.append(action);
    world.insert("actions", actions);
    return world;
}

// Puts an action between the load at 10:00 and the end at 12:00, so what it changes is in force
// when the forecast begins. An "at" the action already has is replaced.
QJsonObject at11(const QJsonObject &action)
{
    QJsonObject result = action;
    result.insert("at", "2026-06-01T11:00:00");
    return result;
}

// The name is the same on each call, so a second call in one test replaces the first world; the
// tests that run a longer world count on that, and write it only after the forecast has ended. An
// empty result means the file could not be opened or written, which callers must check. The file
// is closed, and so flushed, when `file` goes out of scope.
QString writeWorld(const QTemporaryDir &dir, const QJsonObject &world)
{
    QFile file(dir.filePath("world.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(world).toJson()) < 0)
        return QString();
    return file.fileName();
}

// `world` goes on the command line as given. A bare "world.json" only works when the process runs
// in `dir`, and it is also the name the text output quotes; a process started elsewhere needs the
// full path that writeWorld() returns.
QStringList upcomingArgs(const QTemporaryDir &dir, const QString &days, const QString &world)
{
    return {"--upcoming", days, "--plugin", BONAVO_PLUGIN_PATH, "--workdir", dir.filePath("work"), world};
}

// Contacts of every kind, their birthdays spread from a day before `first`
// to `span` days after it (the reminders of a forecast from `first` for
// span - 15 dates): some without a birthday or with an empty one, some
// sharing a display name, some the host will not rename, entries that are
// no contact, contacts too young.
QJsonArray mixedContacts(int count, const QDate &first, int span, const QString &prefix = "c")
{
    // The kinds are picked by remainders of i, so a roster is the same on each run. With 12
    // contacts or more each kind is there: 0 is too young, 3 cannot be renamed, 5 shares a name, 6
    // has no birthday, 7 is not valid, 11 has an empty birthday. Two rosters joined in one account
    // need different prefixes, or their ids collide.
    QJsonArray contacts;
    for (int i = 0; i < count; ++i) {
        // Contact 5 is shown as "C 4", the name contact 4 has too, while their ids stay apart; 22
        // and 21 pair up the same way.
        QJsonObject contact{{"id", prefix + QString::number(i)},
                            {"display", QString("%1 %2").arg(prefix.toUpper()).arg(i % 17 == 5 ? i - 1 : i)}};
        // The first match wins: 69 leaves 6 by 7 and 11 by 29, and gets the city, not the null
        // birthday.
        if (i % 7 == 6) {
            contact.insert("extra", QJsonArray{QJsonObject{{"id", "city"}, {"text", "Kraków"}}});
        } else if (i % 29 == 11) {
            contact.insert("birthday", QJsonValue());
        } else {
            // The offset runs from -1 to span - 2. With a span of 17, contact 1 gets 5 - 1 = 4
            // days after `first` and contact 4 gets 20 % 17 - 1 = 2. A span of 1 makes it -1 for
            // each contact, which puts the whole roster's birthdays on the day before `first`; the
            // rows about the clock changes use that. A span of 0 would divide by zero.
            const QDate day = first.addDays(i * 5 % span - 1);
            // Contacts 0, 31, 62 and so on are born three years before `first`; the others between
            // 1950 and 2009.
            const int year = i % 31 == 0 ? first.year() - 3 : 1950 + i % 60;
            QDate birthday(year, day.month(), day.day());
            if (!birthday.isValid()) // 29 February
                birthday = QDate(1952 + i % 12 * 4, day.month(), day.day());
            // 1952 + i % 12 * 4 lies between 1952 and 1996 and is a leap year each time, so a
            // birthday moved there is a valid date.
            contact.insert("birthday", birthday.toString(Qt::ISODate));
        }
        // These two marks do not depend on the birthday branch above, so they fall on contacts
        // with and without a birthday, and can meet on one contact.
        if (i % 19 == 3)
            contact.insert("renamable", false);
        if (i % 23 == 7)
            contact.insert("valid", false);
        contacts.append(contact);
    }
    return contacts;
}

// Contacts whose extra fields hold no birthday.
QJsonArray withoutBirthdays(int count)
{
    // The nameday is on 2 June, the date forecast by the one row that uses these contacts. It
    // carries a date but is not a birthday, so a mix-up of the two kinds of field would fall on
    // the very day that is looked at.
    QJsonArray contacts;
    for (int i = 0; i < count; ++i) {
        contacts.append(QJsonObject{{"id", "n" + QString::number(i)},
                                    {"display", "N " + QString::number(i)},
                                    {"extra", QJsonArray{QJsonObject{{"id", "city"}, {"text", "Kraków"}},
                                                         QJsonObject{{"id", "nameday"}, {"date", "1990-06-02"}}}}});
    }
    return contacts;
}

// Contacts with these birthdays, "YYYY-MM-DD", named after them.
QJsonArray bornOn(const QStringList &dates)
{
    // The index makes the id, so a date listed twice still gives two contacts, though with the
    // same display name.
    QJsonArray contacts;
    for (int i = 0; i < dates.size(); ++i)
        contacts.append(QJsonObject{
            {"id", "b" + QString::number(i)}, {"display", "Born " + dates.at(i)}, {"birthday", dates.at(i)}});
    return contacts;
}

// Joins two arrays element by element. Qt's own QJsonArray::operator+ takes a single value, and an
// array converts to one, so without this overload `a + b` would still compile and put `b` in as
// one nested array. `a` is a copy, so the caller's array keeps its size.
QJsonArray operator+(QJsonArray a, const QJsonArray &b)
{
    for (const QJsonValue &value : b)
        a.append(value);
    return a;
}

// One account of these contacts, every option on, the plugin loaded at the
// start; then `actions`.
QJsonObject rosterWorld(const QString &start, const QString &end, const QJsonArray &contacts,
                        const QJsonArray &actions = {})
{
    // The world has one account and one protocol. Rows that need more read the "accounts" array
    // back, append to it and insert it again, which replaces the value under that key.
    return QJsonObject{
        {"start", start},
        {"end", end},
        {"settings",
         QJsonObject{{"chkb_grupa", true}, {"chkb_bday", true}, {"auto_send_wish", true}, {"msg_wish", "Sto lat!"}}},
        {"protocols", QJsonArray{"gg"}},
        {"accounts", QJsonArray{QJsonObject{{"id", "gg/1"}, {"protocol", "gg"}, {"contacts", contacts}}}},
        {"actions", QJsonArray{QJsonObject{{"at", start}, {"do", "load"}}} + actions},
    };
}

QJsonObject act(const QString &at, const QString &what, const QJsonObject &more = {})
{
    // `more` is copied first and "at" and "do" go in after it, so the two arguments win over keys
    // of the same name in `more`.
    QJsonObject action = more;
    action.insert("at", at);
    action.insert("do", what);
    return action;
}

// The instant an event's "t" (local time with its offset) means.
qint64 instant(const QJsonObject &event, const char *key = "t")
{
    // Local times as text do not sort by time where the clocks go back: 02:55+02:00 is 00:55 UTC
    // and 02:05+01:00 is 01:05 UTC, so the later one has the smaller text. Comparing milliseconds
    // since the epoch keeps the order right.
    return QDateTime::fromString(event.value(key).toString(), Qt::ISODate).toMSecsSinceEpoch();
}

// The end of smallWorld() plus the 3 days that showsEachDate() asks for. The end's own date counts
// as well, so four date blocks follow: 1 June to 4 June.
const QString heading = "Upcoming in \"world.json\": from 2026-06-01T12:00:00, the world's end, to the end of "
                        "2026-06-04, 3 date(s) later; the roster, the settings and the plugin as the world leaves "
                        "them, no more actions\n";
// Each date has its block even when nothing happens in it, and then `nothing` follows. The offset
// is UTC's because showsEachDate() names no zone to runSim().
const QString monday = "\n== 2026-06-01, Monday (UTC+00:00) ==\n";
const QString tuesday = "\n== 2026-06-02, Tuesday (UTC+00:00) ==\n";
const QString wednesday = "\n== 2026-06-03, Wednesday (UTC+00:00) ==\n";
const QString thursday = "\n== 2026-06-04, Thursday (UTC+00:00) ==\n";
const QString nothing = "(nothing)\n";
const QString alaUnmarked = "00:00:00  roster: contact \"1\" of \"gg/1\" renamed \"Ala\"\n";
} // namespace

void tst_SimUpcoming::showsEachDate_data()
{
    QTest::addColumn<QJsonArray>("laterActions");
    QTest::addColumn<QString>("expected");

    // Ala was reminded today: the rest of the day holds nothing for her, and
    // her mark comes off at midnight.
    QTest::newRow("present state carried") << QJsonArray()
                                           << heading + monday + nothing + tuesday + alaUnmarked + wednesday
                                                  + "00:00:00  NOTIFICATION from \"Bonavo Plugin\": "
                                                    "\"Ola ma dziś urodziny ! \"\n"
                                                    "00:00:00  roster: contact \"2\" of \"gg/1\" "
                                                    "renamed \"Ola * DZIŚ MA URODZINY\"\n"
                                                  + thursday
                                                  + "00:00:00  roster: contact \"2\" of \"gg/1\" "
                                                    "renamed \"Ola\"\n";
    // Ola turns 28, younger than the minimum the world sets last.
    QTest::newRow("setting changed before the end")
        << QJsonArray{at11({{"do", "set"}, {"key", "min_age"}, {"value", 30}})}
        << heading + monday + nothing + tuesday + alaUnmarked + wednesday + nothing + thursday + nothing;
    // Midnight leaves a logged-out account alone, and no contact of it is due.
    QTest::newRow("account logged out at the end")
        << QJsonArray{at11({{"do", "logout"}, {"account", "gg/1"}})}
        << heading + monday + nothing + tuesday + nothing + wednesday + nothing + thursday + nothing;
    // Ala's mark is not taken off at midnight here, unlike in the first row, since the plugin is
    // gone by then. The note belongs to standard output, between the heading and the first date;
    // the test wants standard error empty.
    QTest::newRow("plugin unloaded before the end")
        << QJsonArray{at11({{"do", "unload"}})}
        << heading + "Note: the plugin is not loaded at the world's end, so it does nothing\n" + monday + nothing
               + tuesday + nothing + wednesday + nothing + thursday + nothing;
}

void tst_SimUpcoming::showsEachDate()
{
    QFETCH(QJsonArray, laterActions);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString world = writeWorld(dir, smallWorld(laterActions));
    QVERIFY(!world.isEmpty());

    // The bare file name is needed: `heading` has "world.json" in it, and a full path would change
    // with each temporary directory.
    const SimRun run = runSim(upcomingArgs(dir, "3", "world.json"), dir.path());
    // Standard error is compared first, so that when the run fails the test log shows its message
    // and not just a wrong exit code.
    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), expected);
}

// The forecast of the example world, with the plugin left loaded at its end,
// is what a run of the same world made longer shows in those days.
void tst_SimUpcoming::streamIsWhatTheRunGoesOnToDo()
{
    QFile example(EXAMPLES_DIR "/birthdays.json");
    QVERIFY(example.open(QIODevice::ReadOnly));
    QJsonObject world = QJsonDocument::fromJson(example.readAll()).object();
    QJsonArray actions = world.value("actions").toArray();
    // The next line drops the last action unseen, so this makes sure that it is the unload. With
    // another action at the end of the example, the plugin would not be left loaded, or a
    // different step would be lost.
    QCOMPARE(actions.last().toObject().value("do").toString(), QString("unload"));
    actions.removeLast();
    world.insert("actions", actions);

    QTemporaryDir dir;
    QVERIFY(!writeWorld(dir, world).isEmpty());
    const SimRun forecast = runSim(QStringList{"--json"} + upcomingArgs(dir, "30", "world.json"), dir.path(),
                                   "Europe/Warsaw");
    QCOMPARE(QString::fromUtf8(forecast.err), QString());
    QCOMPARE(forecast.exitCode, 0);
    QList<QJsonObject> events = forecast.events();
    QVERIFY(!events.isEmpty());
    // The first event describes the forecast itself and has no counterpart in a full run, so it is
    // checked alone and taken off before the lists are compared.
    const QJsonObject head = events.takeFirst();
    QCOMPARE(eventText(head), QString(R"({"days":30,"ev":"upcoming","from":"2026-12-22T20:00:00+01:00",)"
                                      R"("pluginLoaded":true,"t":"2026-12-22T20:00:00+01:00",)"
                                      R"("until":"2027-01-21T23:59:59+01:00"})"));
    // Two empty lists would compare equal too; this makes the comparison mean something.
    QVERIFY(events.size() > 10);

    // The forecast's own last second, 30 dates after 22 December, so both runs cover the same
    // days.
    world.insert("end", "2027-01-21T23:59:59");
    QVERIFY(!writeWorld(dir, world).isEmpty());
    const SimRun longer = runSim(
        {"--json", "--plugin", BONAVO_PLUGIN_PATH, "--workdir", dir.filePath("work"), "world.json"}, dir.path(),
        "Europe/Warsaw");
    QCOMPARE(longer.exitCode, 0);
    // Only these kinds of event are compared; the longer run's stream holds others too, such as
    // its actions.
    const QStringList shown = {"notify", "rename", "addGroup", "addCustom", "removeCustom", "sendMessage"};
    QList<QJsonObject> after;
    for (const QJsonObject &event : longer.events()) {
        // The walk stops at the quit, so whatever the longer run reports from there on stays out
        // of the comparison.
        if (event.value("do").toString() == "quit")
            break;
        // Comparing the times as text is enough here, because Warsaw keeps +01:00 from the world's
        // end to the last date. An event at the very instant of the end belongs to the past and is
        // left out.
        if (event.value("t").toString() > head.value("from").toString() && shown.contains(event.value("ev").toString()))
            after.append(event);
    }
    // The sizes come first: a mismatch ends the test here, before at(i) could go past the end of
    // the shorter list.
    QCOMPARE(events.size(), after.size());
    for (int i = 0; i < events.size(); ++i)
        QCOMPARE(eventText(events.at(i)), eventText(after.at(i)));
}

void tst_SimUpcoming::forecastIsWhatAFullRunShows_data()
{
    // Each row is a time zone, a world and a number of dates; the test fetches the columns by
    // these names and types.
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QJsonObject>("world");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("least"); // events the forecast must hold at least

    // Most of a big roster gives no birthday; what those cost is the walk.
    QTest::newRow("hundreds of contacts, UTC")
        << "UTC"
        << rosterWorld("2026-06-01T21:00:00", "2026-06-01T22:00:00",
                       mixedContacts(50, QDate(2026, 6, 2), 17) + withoutBirthdays(200))
        << 1 << 25;
    // Loaded again in the first 02:55, with many birthdays that day: one a
    // tick, they go on into the second 02:00.
    QTest::newRow("the autumn hour, Warsaw")
        << "Europe/Warsaw"
        << rosterWorld("2026-10-25T00:20:00", "2026-10-25T02:57:00",
                       mixedContacts(50, QDate(2026, 10, 26), 1) + mixedContacts(15, QDate(2026, 10, 25), 17, "d"),
                       {act("2026-10-25T00:30:00", "unload"), act("2026-10-25T02:55:00", "load")})
        << 1 << 80;
    // The clocks go from 02:00 to 03:00 on 29 March. The world ends at 01:58, so the forecast
    // starts two minutes before the jump and has to cross it. The span of 1 from 30 March puts the
    // 35 birthdays of the first roster, where a contact has one, on the 29th.
    QTest::newRow("the spring hour, Warsaw")
        << "Europe/Warsaw"
        << rosterWorld("2026-03-29T00:20:00", "2026-03-29T01:58:00",
                       mixedContacts(35, QDate(2026, 3, 30), 1) + mixedContacts(15, QDate(2026, 3, 29), 17, "d"),
                       {act("2026-03-29T00:30:00", "unload"), act("2026-03-29T01:57:00", "load")})
        << 1 << 60;
    // In Santiago 6 September 2026 begins at 01:00, so the change of date in the forecast has no
    // 00:00:00 to happen at.
    QTest::newRow("a midnight the zone skips, Santiago")
        << "America/Santiago"
        << rosterWorld("2026-09-05T22:00:00", "2026-09-05T23:00:00", mixedContacts(35, QDate(2026, 9, 5), 17)) << 1
        << 15;
    // The clocks go from midnight back to 23:00, so 23:30 on 4 April comes twice. Both the world's
    // end and its last action are at that time; this is a case for the warnings that the test lets
    // through on standard error. The action also shows that a setting made at the end's own
    // instant counts for the forecast.
    QTest::newRow("an hour repeated before midnight, Santiago")
        << "America/Santiago"
        << rosterWorld("2026-04-04T22:00:00", "2026-04-04T23:30:00", mixedContacts(35, QDate(2026, 4, 4), 17),
                       {act("2026-04-04T23:30:00", "set", {{"key", "min_age"}, {"value", 18}})})
        << 1 << 10;
    // Samoa had no 30 December 2011. QDate counts it all the same, so contact 4 gets 20 % 18 - 1 =
    // 1 day after the 29th, a birthday on the missing date, as does the first one in bornOn().
    QTest::newRow("a day the zone skips, Apia")
        << "Pacific/Apia"
        << rosterWorld(
               "2011-12-29T22:00:00", "2011-12-29T23:00:00",
               mixedContacts(30, QDate(2011, 12, 29), 18)
                   + bornOn({"1990-12-30", "1990-12-31", "1990-01-06", "1990-01-07", "1990-01-13", "1990-01-14"}))
        << 2 << 15;
    // Shared by the next two rows, one in a year that has a 29 February and one in a year that has
    // none. The two birthdays on that day need leap years of birth; the others lie just before it
    // or in the two weeks after.
    const QStringList leap{"1992-02-29", "1996-02-29", "1990-03-01", "1990-03-07", "1990-03-14",
                           "1990-03-13", "1990-03-08", "1990-03-15", "1990-02-28"};
    QTest::newRow("a leap day, Warsaw") << "Europe/Warsaw"
                                        << rosterWorld("2028-02-28T22:00:00", "2028-02-28T23:00:00",
                                                       mixedContacts(20, QDate(2028, 2, 28), 17) + bornOn(leap))
                                        << 2 << 20;
    // The same birthdays as above, but the day after the world's end is 1 March, so those born on
    // 29 February have no date of their own.
    QTest::newRow("29 February in a common year, UTC")
        << "UTC"
        << rosterWorld("2027-02-28T22:00:00", "2027-02-28T23:00:00",
                       mixedContacts(20, QDate(2027, 2, 28), 17) + bornOn(leap))
        << 1 << 15;
    // The year changes between the world's end and the date forecast, in a zone whose offset,
    // +05:30, is not a whole number of hours.
    QTest::newRow("the year's end, Kolkata")
        << "Asia/Kolkata"
        << rosterWorld("2026-12-31T20:00:00", "2026-12-31T22:00:00",
                       mixedContacts(30, QDate(2027, 1, 1), 16)
                           + bornOn({"1990-01-01", "1990-01-07", "1990-01-08", "1990-01-14", "1990-01-15", "1990-12-31",
                                     "1990-12-25", "1990-01-02"}))
        << 1 << 15;

    // gg/2 is out at midnight and comes back after it, just before the end:
    // the forecast's first tick takes off what the day before left on it.
    // xmpp/3 stays out, its birthdays with it.
    QJsonObject accounts = rosterWorld("2026-06-01T22:00:00", "2026-06-02T09:00:05",
                                       mixedContacts(25, QDate(2026, 6, 2), 17),
                                       {act("2026-06-01T23:00:00", "logout", {{"account", "gg/2"}}),
                                        act("2026-06-02T09:00:00", "login", {{"account", "gg/2"}})});
    accounts.insert("protocols", QJsonArray{"gg", "xmpp"});
    // rosterWorld() makes gg/1 alone; the other two accounts are appended to its array. Each
    // roster has its own prefix, so an event shows by its contact which account it came from.
    accounts.insert("accounts",
                    accounts.value("accounts").toArray()
                        + QJsonArray{QJsonObject{{"id", "gg/2"},
                                                 {"protocol", "gg"},
                                                 {"contacts", mixedContacts(20, QDate(2026, 6, 1), 17, "e")}},
                                     QJsonObject{{"id", "xmpp/3"},
                                                 {"protocol", "xmpp"},
                                                 {"loggedIn", false},
                                                 {"contacts", mixedContacts(20, QDate(2026, 6, 2), 17, "f")}}});
    QTest::newRow("an account logged out at midnight and one out at the end, New York")
        << "America/New_York" << accounts << 1 << 15;

    // The past changes the settings, a name, the plugin and the protocols;
    // the forecast goes on from where they leave it.
    QJsonObject changes = rosterWorld(
        "2026-06-01T20:00:00", "2026-06-02T02:00:00", mixedContacts(30, QDate(2026, 6, 1), 18),
        {act("2026-06-01T20:30:00", "set", {{"key", "chkb_bday"}, {"value", false}}),
         act("2026-06-01T21:00:00", "rename", {{"account", "gg/1"}, {"contact", "c4"}, {"display", "Cztery"}}),
         act("2026-06-01T21:30:00", "set", {{"key", "min_age"}, {"value", 60}}), act("2026-06-01T22:00:00", "unload"),
         act("2026-06-02T00:00:00", "load"), act("2026-06-02T00:00:05", "set", {{"key", "min_age"}, {"value", 7}}),
         act("2026-06-02T00:30:00", "protocol", {{"id", "xmpp"}}),
         act("2026-06-02T01:00:00", "set", {{"key", "msg_wish"}, {"value", ""}}),
         act("2026-06-02T01:30:00", "set", {{"key", "chkb_bday"}, {"value", true}})});
    // This account is in the world from the start, but "xmpp" is not among rosterWorld()'s
    // protocols: the action at 00:30 brings it in.
    changes.insert("accounts",
                   changes.value("accounts").toArray()
                       + QJsonArray{QJsonObject{{"id", "xmpp/1"},
                                                {"protocol", "xmpp"},
                                                {"contacts", mixedContacts(15, QDate(2026, 6, 2), 17, "x")}}});
    QTest::newRow("settings, a rename, a reload and a protocol before the end, Warsaw")
        << "Europe/Warsaw" << changes << 1 << 15;
}

// The forecast skips what cannot change anything: it still shows what a
// run of the same world made longer, every tick delivered, shows after the
// end, event for event, at the same instants.
void tst_SimUpcoming::forecastIsWhatAFullRunShows()
{
    QFETCH(QString, zone);
    QFETCH(QJsonObject, world);
    QFETCH(int, days);
    QFETCH(int, least);
    QTemporaryDir dir;
    QVERIFY(!writeWorld(dir, world).isEmpty());
    const SimRun forecast = runSim(QStringList{"--json"} + upcomingArgs(dir, QString::number(days), "world.json"),
                                   dir.path(), zone);
    // A world with times in the hour the clocks show twice hears which of
    // the two each is.
    for (const QString &line : QString::fromUtf8(forecast.err).split('\n', Qt::SkipEmptyParts)) {
        // A line of any other form on standard error fails the test, so does a warning that names
        // another zone.
        QVERIFY2(line.startsWith("kelvo-sim: warning: world.json: ") && line.contains(" comes twice in " + zone),
                 qPrintable(line));
    }
    QCOMPARE(forecast.exitCode, 0);
    QList<QJsonObject> events = forecast.events();
    QVERIFY(!events.isEmpty());
    const QJsonObject head = events.takeFirst();
    QCOMPARE(head.value("ev").toString(), QString("upcoming"));
    // Without this a forecast that showed nothing could agree with a run that showed nothing.
    QVERIFY2(events.size() >= least, qPrintable(QString::number(events.size())));

    // The longer run ends at the first second of the date after the last,
    // whatever the clocks do there.
    const QDate last = QDate::fromString(head.value("until").toString().left(10), Qt::ISODate);
    // For a forecast until 2026-06-02T23:59:59 the longer world ends at 2026-06-03T00:00:00. It
    // overwrites the forecast's world file, which is no longer needed.
    world.insert("end", last.addDays(1).toString(Qt::ISODate) + "T00:00:00");
    QVERIFY(!writeWorld(dir, world).isEmpty());
    const SimRun longer = runSim(
        {"--json", "--plugin", BONAVO_PLUGIN_PATH, "--workdir", dir.filePath("work"), "world.json"}, dir.path(), zone);
    QCOMPARE(longer.exitCode, 0);
    const qint64 from = instant(head, "from");
    const qint64 until = instant(head, "until");
    QStringList shown;
    for (const QJsonObject &event : longer.events()) {
        const qint64 t = instant(event);
        // The bounds cut the longer run down to the forecast's days: what happens at `from` or
        // earlier is the past, and what happens at the closing midnight comes after `until`.
        if (t > from && t <= until && event.value("ev") != "action"
            && QStringList({"notify", "rename", "addGroup", "addCustom", "removeCustom", "sendMessage"})
                   .contains(event.value("ev").toString())) {
            shown.append(eventText(event));
        }
    }
    QStringList forecastShown;
    for (const QJsonObject &event : events)
        forecastShown.append(eventText(event));
    // Compared as whole lists of text, so the order, the times and the contents of the events must
    // agree.
    QCOMPARE(forecastShown, shown);
}

void tst_SimUpcoming::daysTakeLeadingZeros_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("until");
    // The expected dates count from 1 June 2026. "0366" is the row that tells decimal from octal:
    // 366 dates on is 2 June 2027, while octal 0366 would be 246. The long run of zeros has more
    // digits than a 64-bit number can have, so a limit on the length of the text would refuse it
    // though its value is 1.
    QTest::newRow("007") << "007"
                         << "2026-06-08T23:59:59+00:00";
    QTest::newRow("0366") << "0366"
                          << "2027-06-02T23:59:59+00:00";
    QTest::newRow("a long run of zeros") << "00000000000000000000001"
                                         << "2026-06-02T23:59:59+00:00";
}

void tst_SimUpcoming::daysTakeLeadingZeros()
{
    QFETCH(QString, days);
    QFETCH(QString, until);
    QTemporaryDir dir;
    QVERIFY(!writeWorld(dir, smallWorld({})).isEmpty());
    const SimRun run = runSim(QStringList{"--json"} + upcomingArgs(dir, days, "world.json"), dir.path());
    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> events = run.events();
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.first().value("until").toString(), until);
    // toInt() reads base 10 whatever the leading zeros, so "0366" is compared as 366.
    QCOMPARE(events.first().value("days").toInt(), days.toInt());
}

void tst_SimUpcoming::outputOnAFullDeviceIsAFailure_data()
{
    QTest::addColumn<QStringList>("format");
    // The text and the JSON output must both notice the failed write.
    QTest::newRow("text") << QStringList();
    QTest::newRow("stream") << QStringList{"--json"};
}

void tst_SimUpcoming::outputOnAFullDeviceIsAFailure()
{
    QFETCH(QStringList, format);
    QTemporaryDir dir;
    QVERIFY(!writeWorld(dir, smallWorld({})).isEmpty());
    // A QProcess of its own, since standard output has to go to /dev/full, where Linux fails
    // writes with "No space left on device".
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile("/dev/full");
    process.start(KELVO_SIM_PATH, format + upcomingArgs(dir, "3", "world.json"));
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString("kelvo-sim: cannot write to standard output: No space left on device\n"));
    // The exit code only means something after a normal exit, so that is checked first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 4);
}

void tst_SimUpcoming::followingSaysWhatGoesWrong_data()
{
    // The test branches on these words, and one it does not know takes the path of "killed"
    // without the big roster; a new row needs a branch of its own.
    QTest::addColumn<QString>("trouble");
    QTest::newRow("a world that cannot be read") << "unreadable";
    QTest::newRow("a world of another session") << "another";
    QTest::newRow("the copy that runs ahead killed") << "killed";
}

// --follow: a later world that cannot be read is that forecast's failure,
// and the next one comes; a world that does not go on from the last ends
// the process; a copy that dies is said, under its forecast's number.
void tst_SimUpcoming::followingSaysWhatGoesWrong()
{
    QFETCH(QString, trouble);
    QTemporaryDir dir;
    // For the kill, a forecast long enough to find its copy at work: a
    // year over 3,000 contacts.
    QJsonObject world = smallWorld({});
    if (trouble == "killed") {
        // Reading from a QJsonObject gives copies, so the changed account has to be put back into
        // the world.
        QJsonObject account = world.value("accounts").toArray().first().toObject();
        account.insert("contacts", mixedContacts(3000, QDate(2026, 6, 2), 300));
        world.insert("accounts", QJsonArray{account});
    }
    // The follower is started without a working directory of its own, so it gets the full path and
    // not the bare name.
    const QString path = writeWorld(dir, world);
    QVERIFY(!path.isEmpty());
    QProcess follower;
    follower.start(KELVO_SIM_PATH,
                   QStringList{"--json", "--follow"} + upcomingArgs(dir, trouble == "killed" ? "366" : "3", path));
    QVERIFY(follower.waitForStarted());
    // Holds what has been read since the start and is never cleared, so a later check can still
    // find an earlier line, and `until` returns at once for text that is already there.
    QByteArray out;
    // Standard output up to the line that holds `what`; false when it ends first.
    const auto until = [&](const QByteArray &what) {
        QDeadlineTimer deadline(60000);
        while (!out.contains(what)) {
            if (follower.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            // Short waits let the loop look at the process state and the 60 second deadline again
            // even when no output comes.
            follower.waitForReadyRead(100);
            out += follower.readAllStandardOutput();
        }
        return true;
    };

    if (trouble == "unreadable") {
        // Run 1 is the world of the command line; each path written to standard input afterwards
        // is the next run, one path to a line.
        QVERIFY(until(R"("ev":"upcoming-end","run":1})"));
        const QString missing = dir.filePath("missing.json");
        // Two runs are asked for at once: run 2 cannot be read and run 3 is the first world again.
        // The end of run 3 shows that the failure used up its number and did not stop the
        // follower.
        follower.write(QFile::encodeName(missing) + '\n' + QFile::encodeName(path) + '\n');
        QVERIFY(until(R"("ev":"upcoming-end","run":3})"));
        QVERIFY2(out.contains(R"("ev":"upcoming-failed","run":2,"message":")" + missing.toUtf8()
                              + R"(: cannot read: No such file or directory"})"),
                 out.constData());
        // The end of its standard input is what lets the follower finish, with exit code 0.
        follower.closeWriteChannel();
        QVERIFY(follower.waitForFinished());
        QCOMPARE(follower.exitCode(), 0);
    } else if (trouble == "another") {
        QVERIFY(until(R"("ev":"upcoming-end","run":1})"));
        QJsonObject other = world;
        // An hour earlier than the followed world's start, and the rest unchanged: the start alone
        // makes it another session.
        other.insert("start", "2026-06-01T09:00:00");
        QFile file(dir.filePath("other.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(other).toJson());
        // Closing flushes the file, which must happen before the follower is told its name. It is
        // not written with writeWorld(), which would overwrite the followed world.
        file.close();
        follower.write(QFile::encodeName(file.fileName()) + '\n');
        // Standard input is still open here, so the follower has to end by itself.
        QVERIFY(follower.waitForFinished());
        QCOMPARE(follower.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(follower.readAllStandardError()),
                 "kelvo-sim: \"" + file.fileName() + "\": not the followed session further on\n");
    } else {
        // The copy is the follower's only child.
        const QString children = QString("/proc/%1/task/%1/children").arg(follower.processId());
        QByteArray copy;
        QDeadlineTimer deadline(60000);
        // Polls in steps of about 5 ms, because the copy may not exist yet; it gives up once the
        // forecast has ended, as there is then nothing left to kill.
        while (copy.isEmpty() && !deadline.hasExpired() && !out.contains("upcoming-end")) {
            QFile list(children);
            if (list.open(QIODevice::ReadOnly))
                copy = list.readAll().trimmed();
            follower.waitForReadyRead(5);
            out += follower.readAllStandardOutput();
        }
        // Must come before the kill: an empty text converts to 0, and kill() with 0 signals the
        // test's own process group. The text must also be a single id, since toInt() gives 0 for a
        // list of several.
        QVERIFY2(!copy.isEmpty(), "the copy ended before it was found");
        QCOMPARE(::kill(copy.toInt(), SIGKILL), 0);
        const QByteArray killed = "\"ev\":\"upcoming-failed\",\"run\":1,\"message\":\"the forecast's process was "
                                  "ended by signal 9 (Killed)\"}";
        QVERIFY(until(killed));
        // A forecast whose copy died gets the failure line in place of an end line, not both.
        QVERIFY(!out.contains("upcoming-end"));
        // The follower outlives its copy: it still waits for input and leaves with 0 when that
        // closes.
        follower.closeWriteChannel();
        QVERIFY(follower.waitForFinished());
        QCOMPARE(follower.exitCode(), 0);
    }
}

// A main() with a QCoreApplication, so the tests need no display. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_SimUpcoming)
#include "tst_simupcoming.moc"
