// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simprocess.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// Every way the command refuses to run, with its exit status and message.
class tst_SimErrors : public QObject
{
    Q_OBJECT

private slots:
    // The tests expect the exit status to tell the outcomes apart: 2 for a refused world or
    // command line, 3 for a plugin that cannot be loaded, 4 for lost output, and 0 for a run that
    // gave warnings at most.
    void refuses_data();
    void refuses();
    void refusesWhatIsNoFileToRead_data();
    void refusesWhatIsNoFileToRead();
    void lostOutputIsAFailure_data();
    void lostOutputIsAFailure();
    void unwritableWorkdirWarnsAndRuns();
    void worldWithoutLoadSaysItStaysIdle_data();
    void worldWithoutLoadSaysItStaysIdle();
};

namespace {
// A valid world of one minute that loads the plugin at its start. Rows about the command line use
// it, so that the world cannot be what is refused.
const char plainWorld[] = R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                              "actions": [{"at": "2026-06-01T10:00:00", "do": "load"}]})";

// A world with one account "gg/1" of two contacts, then `rest`: more
// members after the account list.
QByteArray accountWorld(const QByteArray &rest)
{
    // `rest` goes in right after the closing bracket of the accounts, so it has to begin with a
    // comma unless it is empty. The world's closing brace is added here.
    return QByteArray(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "protocols": ["gg"],
                          "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
                              {"id": "1", "display": "Ania"}, {"id": "2", "display": "Bartek"}]}])")
           + rest + "}";
}

QByteArray action(const char *json)
{
    // `json` is the inside of the list: one action object, or several with commas between them.
    // The first one is actions[0] in the messages.
    return accountWorld(QByteArray(", \"actions\": [") + json + "]");
}

QStringList runArgs()
{
    // The world is named without a directory, which works because the simulator is started in the
    // directory writeWorld() wrote to.
    return {QStringLiteral("--json"), QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH),
            QStringLiteral("world.json")};
}

void worldRow(const char *name, const QByteArray &world, const char *message)
{
    // Each row made here expects exit status 2 and an empty standard output. The message comes
    // without the leading "kelvo-sim: " and the newline, which refuses() adds.
    QTest::newRow(name) << world << runArgs() << 2 << QByteArray() << QString::fromUtf8(message);
}

// Puts the world into dir as world.json, the name runArgs() gives.
bool writeWorld(const QTemporaryDir &dir, const QByteArray &world)
{
    // A short write counts as failure, not only a failed open. The file is closed when the
    // function returns, so the simulator finds it complete.
    QFile file(dir.filePath(QStringLiteral("world.json")));
    return file.open(QIODevice::WriteOnly) && file.write(world) == world.size();
}
} // namespace

void tst_SimErrors::refuses_data()
{
    // An empty value means that no file is written, which is how the row for a missing world
    // works.
    QTest::addColumn<QByteArray>("world"); // written to world.json in the run's directory
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");

    // The comma after the first value is missing. The parser stops on the second line, just past
    // the quote that opens "end": two blanks and the quote put that at column 4.
    worldRow("bad JSON", R"({"start": "2026-06-01T10:00:00"
  "end": "2026-06-01T10:01:00"})",
             "world.json: line 2, column 4: not valid JSON: unterminated object");
    worldRow("top level not an object", "[1, 2]", "world.json: expected an object at the top, found an array");
    worldRow("missing start", R"({"end": "2026-06-01T10:01:00"})", "world.json: start: missing (required)");
    // The T is replaced by a blank and the seconds are left out; the message spells out the whole
    // form.
    worldRow("start not a time", R"({"start": "2026-06-01 10:00", "end": "2026-06-01T10:01:00"})",
             "world.json: start: \"2026-06-01 10:00\" is not a valid time (YYYY-MM-DDTHH:MM:SS, local, or with its "
             "UTC offset after it: Z, +HH:MM or -HH:MM)");
    worldRow("start with an offset beyond fourteen hours",
             R"({"start": "2026-06-01T10:00:00+15:00", "end": "2026-06-01T10:01:00"})",
             "world.json: start: \"2026-06-01T10:00:00+15:00\": the UTC offset +15:00 is not one from -14:00 to "
             "+14:00");
    // A time in a message is written without an offset when the file gave it without one.
    worldRow("end before start", R"({"start": "2026-06-01T10:00:00", "end": "2026-05-31T10:00:00"})",
             "world.json: end: 2026-05-31T10:00:00 is not after start 2026-06-01T10:00:00");
    // The end has to be later than the start, so equal times are refused as well.
    worldRow("end at start", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:00:00"})",
             "world.json: end: 2026-06-01T10:00:00 is not after start 2026-06-01T10:00:00");
    worldRow("unknown key", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "colour": 1})",
             "world.json: colour: unknown key");
    // The message gives the full path to the key, with list positions counted from 0.
    worldRow("unknown key in a contact",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "Ania", "nick": "An"}]}]})",
             "world.json: accounts[0].contacts[0].nick: unknown key");
    // The parser would silently keep the last of them.
    worldRow("a key twice in an action",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "actions": [{"at": "2026-06-01T10:00:00", "do": "load", "do": "quit"}]})",
             "world.json: line 2, column 74: actions[0]: duplicate key \"do\"");
    // The repeated key is on the third line after one blank, hence column 2. At the top level
    // there is no path to put before the message.
    worldRow("a second accounts list", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
 "accounts": [{"id": "a", "protocol": null}],
 "accounts": []})",
             "world.json: line 3, column 2: duplicate key \"accounts\"");
    worldRow("a key twice deep in a contact, after strings that hold quotes",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "\"id\": 1"},
   {"id": "2", "display": "x\\", "extra": [{"id": "city", "text": "\"text\"", "text": "Kraków"}]}]}]})",
             "world.json: line 3, column 79: accounts[0].contacts[1].extra[0]: duplicate key \"text\"");
    worldRow("the same key, once written with an escape",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "st\u0061rt": "2026-06-01T10:00:00"})",
             "world.json: line 1, column 64: duplicate key \"start\"");
    // The newline in the outer key is shown as \n and the key is put in quotes, so the message
    // stays on one line. The inner object is searched although its key is itself unknown.
    worldRow("a key twice under a key that would break the line",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "a\nb": {"c": 1, "c": 2}})",
             "world.json: line 1, column 81: \"a\\nb\": duplicate key \"c\"");
    // The first fault in the text is the one reported.
    worldRow("broken JSON before a key given twice", R"({"start": tru, "start": "2026-06-01T10:00:00"})",
             "world.json: line 1, column 15: not valid JSON: illegal value");
    // The second key starts after 33 characters: the brace, "start": with its blank (9), the time
    // in quotes (21), and a comma with a blank. That makes column 34. The broken value behind it
    // is not mentioned.
    worldRow("a key given twice before broken JSON", R"({"start": "2026-06-01T10:00:00", "start": tru})",
             "world.json: line 1, column 34: duplicate key \"start\"");
    // A text is not taken for a switch, even one that reads like yes.
    worldRow("wrong type", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "loggedIn": "yes"}]})",
             "world.json: accounts[0].loggedIn: expected true or false, found a string");
    worldRow("accounts not a list", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": {}})",
             "world.json: accounts: expected an array, found an object");
    // Null is a value of its own here and stands for an account without a protocol, so the message
    // names both forms.
    worldRow("protocol neither id nor null", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": 5}]})",
             "world.json: accounts[0].protocol: expected a protocol id or null, found a number");
    worldRow("protocol not registered", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": "irc"}]})",
             "world.json: accounts[0].protocol: \"irc\" is not one of the protocols");
    // The second of the two is the one reported, with its own position.
    worldRow("duplicate protocol", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "protocols": ["gg", "gg"]})",
             "world.json: protocols[1]: duplicate protocol id \"gg\"");
    // The repeated id is not next to the first, so comparing neighbours would not be enough to
    // find it.
    worldRow("duplicate account id", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null}, {"id": "b", "protocol": null}, {"id": "a", "protocol": null}]})",
             "world.json: accounts[2].id: duplicate account id \"a\"");
    // Contact ids have to differ within one account, and so the message names the account.
    worldRow("duplicate contact id", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "Ania"}, {"id": "1", "display": "Ala"}]}]})",
             "world.json: accounts[0].contacts[1].id: duplicate contact id \"1\" in account \"a\"");
    // The message stays one line whatever the id holds.
    worldRow("duplicate contact id with a newline", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [{"id": "1\nkelvo-sim: fine", "display": "A"},
                  {"id": "1\nkelvo-sim: fine", "display": "B"}]}]})",
             "world.json: accounts[0].contacts[1].id: duplicate contact id \"1\\nkelvo-sim: fine\" in account \"a\"");
    worldRow("contact without display", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [{"id": "1"}]}]})",
             "world.json: accounts[0].contacts[0].display: missing (required)");
    // The date has the right form, but February has no 30th day. Three contacts without a fault
    // come before it, which makes the position 3.
    worldRow("invalid date", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "A"}, {"id": "2", "display": "B"},
                  {"id": "3", "display": "C"}, {"id": "4", "display": "D", "birthday": "1990-02-30"}]}]})",
             "world.json: accounts[0].contacts[3].birthday: \"1990-02-30\" is not a valid date (YYYY-MM-DD)");
    // Month and day need two digits each, so 1990-1-3 is refused although it could be read as a
    // date.
    worldRow("date without leading zeros", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [
                  {"id": "1", "display": "A", "extra": [{"id": "birthday", "date": "1990-1-3"}]}]}]})",
             "world.json: accounts[0].contacts[0].extra[0].date: \"1990-1-3\" is not a valid date (YYYY-MM-DD)");
    // What counts is that the key is there: a birthday of null next to an empty list is still
    // both.
    worldRow("birthday and extra", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [
                  {"id": "1", "display": "A", "birthday": null, "extra": []}]}]})",
             "world.json: accounts[0].contacts[0]: give either birthday or extra, not both");
    // Wraps one contact object in a complete world. The text added after it closes the contact
    // list, the account, the account list and the world, in that order.
    const auto inDaysWorld = [](const char *contact) {
        return QByteArray(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [)")
               + contact + "]}]}";
    };
    worldRow("days to a birthday not a number", inDaysWorld(R"({"id": "1", "display": "A", "birthdayInDays": "14"})"),
             "world.json: accounts[0].contacts[0].birthdayInDays: expected an integer, found a string");
    // The message shows the number itself, since "a number" would not tell what is wrong with it.
    worldRow("days to a birthday not whole", inDaysWorld(R"({"id": "1", "display": "A", "birthdayInDays": 1.5})"),
             "world.json: accounts[0].contacts[0].birthdayInDays: expected an integer, found 1.5");
    // 367 is the first value past the upper limit of 366.
    worldRow("days to a birthday beyond a year", inDaysWorld(R"({"id": "1", "display": "A", "birthdayInDays": 367})"),
             "world.json: accounts[0].contacts[0].birthdayInDays: 367 is outside -366..366 (days from the run's "
             "first date)");
    worldRow("days to a birthday and a birthday",
             inDaysWorld(R"({"id": "1", "display": "A", "birthday": "1990-01-03", "birthdayInDays": 14})"),
             "world.json: accounts[0].contacts[0]: give either birthdayInDays or birthday, not both");
    worldRow("days to a birthday and extra",
             inDaysWorld(R"({"id": "1", "display": "A", "birthdayInDays": 14, "extra": []})"),
             "world.json: accounts[0].contacts[0]: give either birthdayInDays or extra, not both");
    // As with birthday and extra, a date of null counts as given, so the field has two values
    // instead of one.
    worldRow("extra field with date and text", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [
                  {"id": "1", "display": "A", "extra": [{"id": "city", "date": null, "text": "Kraków"}]}]}]})",
             "world.json: accounts[0].contacts[0].extra[0]: give exactly one of date and text");
    worldRow("unknown settings key",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "settings": {"chkb_urodziny": true}})",
             "world.json: settings.chkb_urodziny: unknown setting (known: chkb_grupa, chkb_bday, auto_send_wish, "
             "msg_wish, min_age)");
    worldRow("min_age not an integer",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "settings": {"min_age": 2.5}})",
             "world.json: settings.min_age: expected an integer, found 2.5");
    // The range is checked for a setting at the start of the world here, and for one made by an
    // action in the next row. Both have to keep 0..100.
    worldRow("min_age below the field's range",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "settings": {"min_age": -5}})",
             "world.json: settings.min_age: -5 is outside 0..100, the range of the setting");
    worldRow("min_age above the field's range",
             action(R"({"at": "2026-06-01T10:00:10", "do": "set", "key": "min_age", "value": 1000})"),
             "world.json: actions[0].value: 1000 is outside 0..100, the range of the setting");
    // An empty text is not the same as null: it would be an id, and an empty one is refused
    // wherever a protocol is named.
    worldRow("empty protocol of an account", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": ""}]})",
             "world.json: accounts[0].protocol: an empty protocol id (null for an account without one)");
    worldRow("empty protocol in the list",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "protocols": ["gg", ""]})",
             "world.json: protocols[1]: an empty protocol id");
    worldRow("empty protocol loaded later", action(R"({"at": "2026-06-01T10:00:10", "do": "protocol", "id": ""})"),
             "world.json: actions[0].id: an empty protocol id");
    worldRow("msg_wish not a text",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "settings": {"msg_wish": true}})",
             "world.json: settings.msg_wish: expected a string, found true");
    worldRow("unknown action", action(R"({"at": "2026-06-01T10:00:10", "do": "jump"})"),
             "world.json: actions[0].do: unknown action \"jump\" (known: load, unload, quit, login, logout, set, "
             "rename, protocol)");
    // The first action is in order, so the position in the message has to be that of the second.
    worldRow(
        "unknown account in an action",
        action(
            R"({"at": "2026-06-01T10:00:00", "do": "load"}, {"at": "2026-06-01T10:00:10", "do": "login", "account": "gg/2"})"),
        "world.json: actions[1].account: no account \"gg/2\"");
    // The account exists and holds contacts 1 and 2, so only the contact is at fault.
    worldRow(
        "unknown contact in a rename",
        action(R"({"at": "2026-06-01T10:00:10", "do": "rename", "account": "gg/1", "contact": "3", "display": "C"})"),
        "world.json: actions[0].contact: no contact \"3\" in account \"gg/1\"");
    // The key belongs to a login, not to a load. Each kind of action takes its own keys, and those
    // of another are unknown to it.
    worldRow("key of another action", action(R"({"at": "2026-06-01T10:00:10", "do": "load", "account": "gg/1"})"),
             "world.json: actions[0].account: unknown key");
    // One second before the start is already outside.
    worldRow("action before start", action(R"({"at": "2026-06-01T09:59:59", "do": "load"})"),
             "world.json: actions[0].at: 2026-06-01T09:59:59 is outside start..end "
             "(2026-06-01T10:00:00..2026-06-01T10:01:00)");
    // One second past the end is outside, while the end itself still counts as inside, as the row
    // "a load late in the world" further down relies on.
    worldRow("action after end", action(R"({"at": "2026-06-01T10:01:01", "do": "quit"})"),
             "world.json: actions[0].at: 2026-06-01T10:01:01 is outside start..end "
             "(2026-06-01T10:00:00..2026-06-01T10:01:00)");
    worldRow("set of an unknown setting",
             action(R"({"at": "2026-06-01T10:00:10", "do": "set", "key": "colour", "value": 1})"),
             "world.json: actions[0].key: unknown setting \"colour\" (known: chkb_grupa, chkb_bday, auto_send_wish, "
             "msg_wish, min_age)");
    // The number 1 is not taken for true.
    worldRow("set with a value of the wrong type",
             action(R"({"at": "2026-06-01T10:00:10", "do": "set", "key": "chkb_bday", "value": 1})"),
             "world.json: actions[0].value: expected true or false, found a number");
    worldRow("protocol args other than short",
             action(R"({"at": "2026-06-01T10:00:10", "do": "protocol", "id": "xmpp", "args": "none"})"),
             "world.json: actions[0].args: expected \"short\", found \"none\"");
    // accountWorld() lists "gg" among the protocols from the start, so the action would register
    // it a second time.
    worldRow("protocol registered twice", action(R"({"at": "2026-06-01T10:00:10", "do": "protocol", "id": "gg"})"),
             "world.json: actions[0].id: protocol \"gg\" is already registered");

    // Follows the message when the form of the command line is wrong. Its leading newline puts it
    // on a second line. Faults in the world file, the plugin or the working directory are reported
    // without it.
    const QString usage = QStringLiteral("\nUsage: kelvo-sim [--json] [--upcoming DAYS] [--live] [--plugin PATH] "
                                         "[--workdir DIR] WORLD.json (see --help)");
    // The empty world keeps refuses() from writing world.json, so the name on the command line
    // leads nowhere.
    QTest::newRow("missing world file") << QByteArray() << runArgs() << 2 << QByteArray()
                                        << "world.json: cannot read: No such file or directory";
    QTest::newRow("no world given") << QByteArray(plainWorld) << QStringList{"--json"} << 2 << QByteArray()
                                    << "no world file given" + usage;
    // The arguments are counted, not the files they lead to: the same name given twice is two.
    QTest::newRow("two worlds given") << QByteArray(plainWorld) << QStringList{"world.json", "world.json"} << 2
                                      << QByteArray() << "one world file expected, 2 given" + usage;
    QTest::newRow("unknown option") << QByteArray(plainWorld) << QStringList{"--fast", "world.json"} << 2
                                    << QByteArray() << "Unknown option 'fast'." + usage;
    // The empty text is passed on as an argument of its own, so the option does have a value, just
    // an empty one.
    QTest::newRow("empty plugin path") << QByteArray(plainWorld) << QStringList{"--plugin", "", "world.json"} << 2
                                       << QByteArray() << "--plugin: the path is empty" + usage;
    QTest::newRow("option without its value") << QByteArray(plainWorld) << QStringList{"world.json", "--plugin"} << 2
                                              << QByteArray() << "Missing value after '--plugin'." + usage;
    // Makes a row from the days as they were typed; the message has to repeat them unchanged,
    // blanks and zeros included.
    const auto upcomingRow = [&](const char *name, const QString &days) {
        QTest::newRow(name) << QByteArray(plainWorld) << QStringList{"--upcoming", days, "world.json"} << 2
                            << QByteArray()
                            << "--upcoming: \"" + days + "\" is not a number of days from 1 to 366" + usage;
    };
    // 0 and 367 are the nearest values outside the range of 1 to 366.
    upcomingRow("upcoming no days", "0");
    upcomingRow("upcoming more days than a leap year", "367");
    upcomingRow("upcoming negative days", "-5");
    // Only digits are accepted. A sign or a blank in front is refused even though the 5 after it
    // lies in range.
    upcomingRow("upcoming days with a sign", "+5");
    upcomingRow("upcoming days with blanks", " 5");
    upcomingRow("upcoming days that are no number", "week");
    // Leading zeros do not change the value: this one is still 0, and the next row's is still 367.
    upcomingRow("upcoming no days with leading zeros", "0000");
    upcomingRow("upcoming too many days with leading zeros", "00000000000000000000367");
    // Twenty digits do not fit an int. The value must not wrap round into the range.
    upcomingRow("upcoming days past an int", "99999999999999999999");
    upcomingRow("upcoming empty days", "");
    // The times of the output have four-digit years.
    const QByteArray lastYearWorld = R"({"start": "9999-12-20T10:00:00", "end": "9999-12-20T12:00:00",
                                        "actions": [{"at": "9999-12-20T10:00:00", "do": "load"}]})";
    // From 20 to 31 December there are 11 dates left, so 30 are too many and the message names 11
    // as the most the world allows.
    QTest::newRow("upcoming into the year 10000")
        << lastYearWorld << QStringList{"--upcoming", "30", "world.json"} << 2 << QByteArray()
        << "--upcoming: 30 date(s) after the world's end (9999-12-20) reach the year 10000, past the last date a time "
           "can be written for (9999-12-31); this world allows at most 11";
    // The world ends on the last date itself. With none left to forecast, the message ends in
    // other words than a count of 0.
    QTest::newRow("upcoming after the last date")
        << QByteArray(R"({"start": "9999-12-31T10:00:00", "end": "9999-12-31T12:00:00"})")
        << QStringList{"--json", "--upcoming", "1", "world.json"} << 2 << QByteArray()
        << "--upcoming: 1 date(s) after the world's end (9999-12-31) reach the year 10000, past the last date a time "
           "can be written for (9999-12-31); this world leaves no date to forecast";
    // Each of the two options is valid alone; it is the pair that is refused.
    QTest::newRow("upcoming with live") << QByteArray(plainWorld)
                                        << QStringList{"--upcoming", "30", "--live", "world.json"} << 2 << QByteArray()
                                        << "--upcoming and --live do not go together" + usage;
    QTest::newRow("upcoming without its days") << QByteArray(plainWorld) << QStringList{"world.json", "--upcoming"} << 2
                                               << QByteArray() << "Missing value after '--upcoming'." + usage;
    // A forecast needs the plugin as a plain run does, so a missing one ends it with 3 and not
    // with 2.
    QTest::newRow("upcoming with a missing plugin")
        << QByteArray(plainWorld)
        << QStringList{"--upcoming", "3", "--plugin", "/nonexistent/libbonavo.so", "world.json"} << 3 << QByteArray()
        << "cannot load the plugin: /nonexistent/libbonavo.so: cannot open shared object file: No such file or "
           "directory";
    // refuses() has written world.json as a plain file, and no directory can be made beneath a
    // file.
    QTest::newRow("workdir that cannot be made")
        << QByteArray(plainWorld) << QStringList{"--workdir", "world.json/log", "world.json"} << 2 << QByteArray()
        << "--workdir world.json/log: cannot create or enter the directory";

    // A plugin that cannot be loaded is all a run says: no heading, no
    // event, none of the warnings a run that goes on would give.
    QTest::newRow("missing plugin") << QByteArray(plainWorld)
                                    << QStringList{"--json", "--plugin", "/nonexistent/libbonavo.so", "world.json"} << 3
                                    << QByteArray()
                                    << "cannot load the plugin: /nonexistent/libbonavo.so: cannot open shared object "
                                       "file: No such file or directory";
    // This is a library that loads, so the run gets one step further than with a missing file and
    // ends at the lookup of get_api_version.
    QTest::newRow("library without the entry points")
        << QByteArray(plainWorld) << QStringList{"--json", "--plugin", KELVO_DATA_PATH, "world.json"} << 3
        << QByteArray()
        << QStringLiteral("cannot load the plugin: " KELVO_DATA_PATH ": undefined symbol: get_api_version");
    // A text file that can be read but is no library, so that opening it works and loading it does
    // not.
    QTest::newRow("a plugin that is no library, timeline")
        << QByteArray(plainWorld) << QStringList{"--plugin", "/etc/passwd", "world.json"} << 3 << QByteArray()
        << "cannot load the plugin: /etc/passwd: invalid ELF header";
    // Left to go on, this run would give two warnings: one for a world without a load and one for
    // a directory that takes no log. Neither may appear beside the plugin's error.
    QTest::newRow("a plugin that is no library, idle world, log not writable")
        << QByteArray(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00"})")
        << QStringList{"--plugin", "/etc/passwd", "--workdir", "/proc", "world.json"} << 3 << QByteArray()
        << "cannot load the plugin: /etc/passwd: invalid ELF header";
}

void tst_SimErrors::refuses()
{
    QFETCH(QByteArray, world);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    // Without a world the directory stays empty.
    if (!world.isEmpty())
        QVERIFY(writeWorld(dir, world));
    const SimRun run = runSim(args, dir.path());
    // Standard error is compared as a whole, so one message too many fails as well as a wrong one.
    // It comes first because its text tells the most when the test fails.
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("kelvo-sim: ") + err + QLatin1Char('\n'));
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    // Nothing runs before the world and the command line are found good and
    // the plugin has loaded.
    QCOMPARE(run.out, out);
    // The run's directory is where the plugin's log would appear, so a missing log shows that the
    // plugin did not get to write one.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bvp_log.txt"))));
}

// The rows name the kind of thing only. The test creates it, because its path lies in a temporary
// directory made anew for each row.
enum Thing { Zeros, PipeWithoutWriter, SparseFile, Directory, TruncatedPlugin };
Q_DECLARE_METATYPE(Thing)

void tst_SimErrors::refusesWhatIsNoFileToRead_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // %1: the thing's path

    // A device is read only up to the limit of a world file; a pipe nobody
    // writes to is not waited for.
    QTest::newRow("a device without end") << Zeros << 2 << "%1: larger than 64 MiB, the limit for a world file";
    // An ordinary open of such a pipe for reading waits until a writer comes. The row expects an
    // answer instead of a wait.
    QTest::newRow("a pipe without a writer") << PipeWithoutWriter << 2 << "%1: empty, no world in it";
    QTest::newRow("a file over the limit") << SparseFile << 2 << "%1: larger than 64 MiB, the limit for a world file";
    QTest::newRow("a directory") << Directory << 2 << "%1: cannot read: Is a directory";
    // The loader would map the missing part and die of SIGBUS at its touch.
    QTest::newRow("a plugin library cut short")
        << TruncatedPlugin << 3
        << "cannot load the plugin: %1: the file is cut short: its program headers and segments run to byte %2, "
           "past its end at 20000";
}

void tst_SimErrors::refusesWhatIsNoFileToRead()
{
    QFETCH(Thing, thing);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    QTemporaryDir dir;
    // Only the row with the cut library reads this world; in the other rows the thing stands in
    // its place.
    QVERIFY(writeWorld(dir, plainWorld));
    QString path = dir.filePath(QStringLiteral("thing"));
    QStringList args = {QStringLiteral("--json"), QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH), path};
    switch (thing) {
    case Zeros:
        // Both are set, because the argument decides what is read and `path` fills %1 in the
        // expected message.
        path = args.last() = QStringLiteral("/dev/zero");
        break;
    case PipeWithoutWriter:
        // Nothing opens the pipe for writing, neither here nor later.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case SparseFile:
        // Opening for writing creates the file, and resize() then stretches it to 67108865 bytes,
        // one more than 64 MiB, without any data being written.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        QVERIFY(QFile::resize(path, 64 * 1024 * 1024 + 1));
        break;
    case Directory:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("thing")));
        break;
    case TruncatedPlugin: {
        // The first 20000 bytes keep the file's header, so it still looks like a library at its
        // start.
        QFile plugin(QStringLiteral(BONAVO_PLUGIN_PATH));
        QVERIFY(plugin.open(QIODevice::ReadOnly));
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(plugin.read(20000));
        // Closed before the run, so that all the bytes are in the file when the simulator opens
        // it.
        cut.close();
        // Here the thing is the plugin and not the world, so the arguments are built anew with the
        // good world at the end.
        args = QStringList{QStringLiteral("--json"), QStringLiteral("--plugin"), path,
                           dir.filePath(QStringLiteral("world.json"))};
        break;
    }
    }

    const SimRun run = runSim(args, dir.path());
    // replace() fills in the path alone and leaves %2 for the step below.
    QString expected = QString(err).replace(QLatin1String("%1"), path);
    if (thing == TruncatedPlugin) {
        // The byte the segments run to depends on the build: take it from the message.
        const QString prefix = expected.left(expected.indexOf(QLatin1String("%2")));
        const QString actual = QString::fromUtf8(run.err);
        QVERIFY2(actual.startsWith(QStringLiteral("kelvo-sim: ") + prefix), qPrintable(actual));
        // "kelvo-sim: " has 11 characters, so the number starts after those and the prefix, and it
        // goes up to the next comma. With it filled in, the comparison below still checks the rest
        // of the message, up to the 20000.
        expected.replace(QLatin1String("%2"), actual.mid(11 + prefix.size()).section(QLatin1Char(','), 0, 0));
    }
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("kelvo-sim: ") + expected + QLatin1Char('\n'));
    // A run killed by a signal such as SIGBUS would show here as a crash.
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
}

namespace {
// The three ways to lose the output give three different errors: no space left on the device, a
// bad file descriptor, and a broken pipe.
enum Output { DeviceFull, Closed, ReaderGone };

// kelvo-sim with its standard output on /dev/full, closed, or on a pipe
// whose reader has gone (`| head -1`), started as a shell starts it, with
// SIGPIPE at its default.
class LostOutputProcess : public QProcess
{
public:
    // The full device is an ordinary redirection, which QProcess offers itself. The other two
    // cases are set up in the child.
    explicit LostOutputProcess(Output output) : m_output(output)
    {
        if (output == DeviceFull)
            setStandardOutputFile(QStringLiteral("/dev/full"));
    }

protected:
    // Runs in the child, after the fork and before the simulator starts, so the test's own signals
    // and descriptors stay as they are. Code in this place has to keep to calls that are allowed
    // after a fork, as the ones here are.
    void setupChildProcess() override
    {
        ::signal(SIGPIPE, SIG_DFL);
        // For a reader that has gone, the write end becomes standard output and both original ends
        // are closed. No read end is left open, so the first write fails with a broken pipe.
        int pipeEnds[2];
        if (m_output == Closed) {
            ::close(STDOUT_FILENO);
        } else if (m_output == ReaderGone && ::pipe(pipeEnds) == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
    }

private:
    // Set before start(), because the child sees the object as it was at the moment of the fork.
    Output m_output;
};
} // namespace

// Stands outside the unnamed namespace, since the macro specialises a template of Qt's at global
// scope, and before the first addColumn<Output>().
Q_DECLARE_METATYPE(Output)

void tst_SimErrors::lostOutputIsAFailure_data()
{
    QTest::addColumn<Output>("output");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    // These endings are the system's own words for the error, so they hold for a system that
    // reports it in English.
    const QString full = QStringLiteral("cannot write to standard output: No space left on device");
    const QString closed = QStringLiteral("cannot write to standard output: Bad file descriptor");
    const QStringList json = {"--json", "--plugin", BONAVO_PLUGIN_PATH, "world.json"};
    const QStringList timeline = {"--plugin", BONAVO_PLUGIN_PATH, "world.json"};
    QTest::newRow("stream on a full device") << DeviceFull << json << full;
    QTest::newRow("timeline on a full device") << DeviceFull << timeline << full;
    // The help goes to standard output as well, so losing it is a failure like any other, though
    // no world is read.
    QTest::newRow("help on a full device") << DeviceFull << QStringList{"--help"} << full;
    // Live, the host quits as on a signal.
    QTest::newRow("live stream on a full device") << DeviceFull << QStringList{"--live"} + json << full;
    QTest::newRow("stream with output closed") << Closed << json << closed;
    QTest::newRow("timeline with output closed") << Closed << timeline << closed;
    const QString broken = QStringLiteral("cannot write to standard output: Broken pipe");
    QTest::newRow("timeline to a reader that has gone") << ReaderGone << timeline << broken;
    // With SIGPIPE at its default, a write to such a pipe would kill a program that did nothing
    // about the signal. The test expects a message and a normal exit instead.
    QTest::newRow("live stream to a reader that has gone") << ReaderGone << QStringList{"--live"} + json << broken;
}

void tst_SimErrors::lostOutputIsAFailure()
{
    QFETCH(Output, output);
    QFETCH(QStringList, args);
    QFETCH(QString, err);

    // A thousand years, which a run that went on to its end would take hours
    // over; its first minute already says more than standard output's buffer
    // holds, so a lost write shows at once.
    QTemporaryDir dir;
    // This is 65536 characters. The rename puts the name into the output, and that is more than
    // the buffer takes.
    const QByteArray longName(64 * 1024, 'A');
    // The first raw string ends with the quote that opens the display name, and the last one
    // begins with the quote that closes it; the long name goes between them.
    QVERIFY(writeWorld(dir, R"({"start": "2026-01-01T00:00:00", "end": "3026-01-01T00:00:00", "protocols": ["gg"],
                    "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [{"id": "1", "display": "Ania"}]}],
                    "actions": [{"at": "2026-01-01T00:00:00", "do": "load"},
                                {"at": "2026-01-01T00:01:00", "do": "rename", "account": "gg/1", "contact": "1",
                                 "display": ")"
                                + longName + R"("}]})"));

    // The output is lost from the very start of the child, not somewhere along the run.
    LostOutputProcess process(output);
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(KELVO_SIM_PATH), args);
    // The run ended when its output was lost, long before the world's end.
    QVERIFY(process.waitForFinished(60000));
    // One message only, however many writes were still to come.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("kelvo-sim: ") + err + QLatin1Char('\n'));
    // NormalExit rules out an end by SIGPIPE; status 4 is the one for lost output.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 4);
}

void tst_SimErrors::unwritableWorkdirWarnsAndRuns()
{
    // Not even root makes a file in /proc. The reason is the system's own.
    const int fd = ::open("/proc/bvp_log.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    // The open has to fail for the test to mean anything. If it worked, there would be no reason
    // to expect in the warning.
    QCOMPARE(fd, -1);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));

    QTemporaryDir dir;
    QVERIFY(writeWorld(dir, plainWorld));
    // The world is given by its full path, since --workdir names a directory in which it does not
    // lie.
    const SimRun run = runSim({QStringLiteral("--json"), QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH),
                               QStringLiteral("--workdir"), QStringLiteral("/proc"),
                               dir.filePath(QStringLiteral("world.json"))});
    // The warning is all there is on standard error. The reason in it has to be the one the system
    // gave the test for the same file.
    QCOMPARE(
        QString::fromUtf8(run.err),
        QStringLiteral("kelvo-sim: warning: --workdir /proc: the plugin's log cannot be written there (bvp_log.txt: ")
            + reason + QStringLiteral(")\n"));
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    // A log that cannot be written does not stop the run, so the status is that of success.
    QCOMPARE(run.exitCode, 0);
    // The closing event lists the customs last, so a stream that ends this way was written out to
    // its end.
    QVERIFY2(run.out.endsWith("\"customs\":[]}\n"), run.out.right(200).constData());
}

void tst_SimErrors::worldWithoutLoadSaysItStaysIdle_data()
{
    QTest::addColumn<QByteArray>("world");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    // The whole of standard error, with prefix and newline, unlike the texts in the other tables.
    const QByteArray idle = "kelvo-sim: warning: the world never loads the plugin: it stays idle\n";
    const QByteArray noActions = R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00"})";
    const QStringList timeline = {"--plugin", BONAVO_PLUGIN_PATH, "world.json"};
    const QStringList json = {"--json", "--plugin", BONAVO_PLUGIN_PATH, "world.json"};
    QTest::newRow("timeline, no actions") << noActions << timeline << idle;
    QTest::newRow("stream, no actions") << noActions << json << idle;
    // Actions alone are not enough: an unload and a quit leave the plugin as idle as an empty list
    // does.
    QTest::newRow("actions, none of them a load")
        << action(R"({"at": "2026-06-01T10:00:10", "do": "unload"}, {"at": "2026-06-01T10:00:20", "do": "quit"})")
        << json << idle;
    // A load at the last instant of the world still counts, so no warning is due.
    QTest::newRow("a load late in the world")
        << action(R"({"at": "2026-06-01T10:01:00", "do": "load"})") << json << QByteArray();
    // Live, the plugin is loaded at once.
    QTest::newRow("live") << noActions << QStringList{"--live"} + json << QByteArray();
}

void tst_SimErrors::worldWithoutLoadSaysItStaysIdle()
{
    QFETCH(QByteArray, world);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(writeWorld(dir, world));
    // The process is driven by hand and not through runSim(), because a live run has to be watched
    // and then stopped from outside.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(KELVO_SIM_PATH), args);
    if (args.contains(QStringLiteral("--live"))) {
        QVERIFY(process.waitForStarted());
        // Once the plugin is loaded, the run has said all it says first.
        QByteArray out;
        // Output may arrive in pieces that split a word, so it is gathered and searched as a
        // whole. When nothing comes for 60 seconds or the run ends, the loop stops and the next
        // check fails with what was read.
        while (!out.contains("\"ev\":\"loaded\"") && process.waitForReadyRead(60000))
            out += process.readAllStandardOutput();
        QVERIFY2(out.contains("\"ev\":\"loaded\""), out.constData());
        // On Unix this sends SIGTERM. The run has to take it as a reason to end in good order,
        // because status 0 is expected below.
        process.terminate();
    }
    QVERIFY(process.waitForFinished(60000));
    // Standard error is read only after the end, so a warning given a second time would be found
    // too.
    QCOMPARE(process.readAllStandardError(), err);
    QCOMPARE(process.exitCode(), 0);
    // Before the run, once; and the timeline's heading says it too.
    const QByteArray out = process.readAllStandardOutput();
    // The note is expected as the third line of the heading. value(2) gives an empty text when
    // there are fewer lines, so a short output fails the comparison without stopping the program.
    if (!args.contains(QStringLiteral("--json")))
        QCOMPARE(out.split('\n').value(2), QByteArray("Note: the world never loads the plugin: it stays idle"));
}

// As the tests start other programs and open no window, an application object without GUI is
// enough.
QTEST_GUILESS_MAIN(tst_SimErrors)
#include "tst_simerrors.moc"
