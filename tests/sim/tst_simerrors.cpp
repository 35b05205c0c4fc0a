#include "simprocess.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Every way the command refuses to run, with its exit status and message.
class tst_SimErrors : public QObject
{
    Q_OBJECT

private slots:
    void refuses_data();
    void refuses();
};

namespace {
const char plainWorld[] = R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00"})";

// A world with one account "gg/1" of two contacts, then `rest`: more
// members after the account list.
QByteArray accountWorld(const QByteArray &rest)
{
    return QByteArray(R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "protocols": ["gg"],
                          "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
                              {"id": "1", "display": "Ania"}, {"id": "2", "display": "Bartek"}]}])")
           + rest + "}";
}

QByteArray action(const char *json)
{
    return accountWorld(QByteArray(", \"actions\": [") + json + "]");
}

QStringList runArgs()
{
    return {QStringLiteral("--json"), QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH),
            QStringLiteral("world.json")};
}

void worldRow(const char *name, const QByteArray &world, const char *message)
{
    QTest::newRow(name) << world << runArgs() << 2 << QByteArray() << QString::fromUtf8(message);
}
} // namespace

void tst_SimErrors::refuses_data()
{
    QTest::addColumn<QByteArray>("world"); // written to world.json in the run's directory
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");

    worldRow("bad JSON", R"({"start": "2026-06-01T10:00:00"
  "end": "2026-06-01T10:01:00"})",
             "world.json: line 2, column 4: not valid JSON: unterminated object");
    worldRow("top level not an object", "[1, 2]", "world.json: expected an object at the top, found an array");
    worldRow("missing start", R"({"end": "2026-06-01T10:01:00"})", "world.json: start: missing (required)");
    worldRow("start not a time", R"({"start": "2026-06-01 10:00", "end": "2026-06-01T10:01:00"})",
             "world.json: start: \"2026-06-01 10:00\" is not a valid time (YYYY-MM-DDTHH:MM:SS)");
    worldRow("end before start", R"({"start": "2026-06-01T10:00:00", "end": "2026-05-31T10:00:00"})",
             "world.json: end: 2026-05-31T10:00:00 is not after start 2026-06-01T10:00:00");
    worldRow("end at start", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:00:00"})",
             "world.json: end: 2026-06-01T10:00:00 is not after start 2026-06-01T10:00:00");
    worldRow("unknown key", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "colour": 1})",
             "world.json: colour: unknown key");
    worldRow("unknown key in a contact",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "Ania", "nick": "An"}]}]})",
             "world.json: accounts[0].contacts[0].nick: unknown key");
    worldRow("wrong type", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "loggedIn": "yes"}]})",
             "world.json: accounts[0].loggedIn: expected true or false, found a string");
    worldRow("accounts not a list", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": {}})",
             "world.json: accounts: expected an array, found an object");
    worldRow("protocol neither id nor null", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": 5}]})",
             "world.json: accounts[0].protocol: expected a protocol id or null, found a number");
    worldRow("protocol not registered", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": "irc"}]})",
             "world.json: accounts[0].protocol: \"irc\" is not one of the protocols");
    worldRow("duplicate protocol", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "protocols": ["gg", "gg"]})",
             "world.json: protocols[1]: duplicate protocol id \"gg\"");
    worldRow("duplicate account id", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null}, {"id": "b", "protocol": null}, {"id": "a", "protocol": null}]})",
             "world.json: accounts[2].id: duplicate account id \"a\"");
    worldRow("duplicate contact id", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "Ania"}, {"id": "1", "display": "Ala"}]}]})",
             "world.json: accounts[0].contacts[1].id: duplicate contact id \"1\" in account \"a\"");
    worldRow("contact without display", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [{"id": "1"}]}]})",
             "world.json: accounts[0].contacts[0].display: missing (required)");
    worldRow("invalid date", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "accounts": [
                 {"id": "a", "protocol": null, "contacts": [{"id": "1", "display": "A"}, {"id": "2", "display": "B"},
                  {"id": "3", "display": "C"}, {"id": "4", "display": "D", "birthday": "1990-02-30"}]}]})",
             "world.json: accounts[0].contacts[3].birthday: \"1990-02-30\" is not a valid date (YYYY-MM-DD)");
    worldRow("date without leading zeros", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [
                  {"id": "1", "display": "A", "extra": [{"id": "birthday", "date": "1990-1-3"}]}]}]})",
             "world.json: accounts[0].contacts[0].extra[0].date: \"1990-1-3\" is not a valid date (YYYY-MM-DD)");
    worldRow("birthday and extra", R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00",
                 "accounts": [{"id": "a", "protocol": null, "contacts": [
                  {"id": "1", "display": "A", "birthday": null, "extra": []}]}]})",
             "world.json: accounts[0].contacts[0]: give either birthday or extra, not both");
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
    worldRow("msg_wish not a text",
             R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", "settings": {"msg_wish": true}})",
             "world.json: settings.msg_wish: expected a string, found true");
    worldRow("unknown action", action(R"({"at": "2026-06-01T10:00:10", "do": "jump"})"),
             "world.json: actions[0].do: unknown action \"jump\" (known: load, unload, quit, login, logout, set, "
             "rename, protocol)");
    worldRow("unknown account in an action",
             action(R"({"at": "2026-06-01T10:00:00", "do": "load"}, {"at": "2026-06-01T10:00:10", "do": "login", "account": "gg/2"})"),
             "world.json: actions[1].account: no account \"gg/2\"");
    worldRow("unknown contact in a rename",
             action(R"({"at": "2026-06-01T10:00:10", "do": "rename", "account": "gg/1", "contact": "3", "display": "C"})"),
             "world.json: actions[0].contact: no contact \"3\" in account \"gg/1\"");
    worldRow("key of another action", action(R"({"at": "2026-06-01T10:00:10", "do": "load", "account": "gg/1"})"),
             "world.json: actions[0].account: unknown key");
    worldRow("action before start", action(R"({"at": "2026-06-01T09:59:59", "do": "load"})"),
             "world.json: actions[0].at: 2026-06-01T09:59:59 is outside start..end "
             "(2026-06-01T10:00:00..2026-06-01T10:01:00)");
    worldRow("action after end", action(R"({"at": "2026-06-01T10:01:01", "do": "quit"})"),
             "world.json: actions[0].at: 2026-06-01T10:01:01 is outside start..end "
             "(2026-06-01T10:00:00..2026-06-01T10:01:00)");
    worldRow("set of an unknown setting", action(R"({"at": "2026-06-01T10:00:10", "do": "set", "key": "colour", "value": 1})"),
             "world.json: actions[0].key: unknown setting \"colour\" (known: chkb_grupa, chkb_bday, auto_send_wish, "
             "msg_wish, min_age)");
    worldRow("set with a value of the wrong type",
             action(R"({"at": "2026-06-01T10:00:10", "do": "set", "key": "chkb_bday", "value": 1})"),
             "world.json: actions[0].value: expected true or false, found a number");
    worldRow("protocol args other than short",
             action(R"({"at": "2026-06-01T10:00:10", "do": "protocol", "id": "xmpp", "args": "none"})"),
             "world.json: actions[0].args: expected \"short\", found \"none\"");
    worldRow("protocol registered twice", action(R"({"at": "2026-06-01T10:00:10", "do": "protocol", "id": "gg"})"),
             "world.json: actions[0].id: protocol \"gg\" is already registered");

    const QString usage = QStringLiteral("\nUsage: kelvo-sim [--json] [--live] [--plugin PATH] [--workdir DIR] "
                                         "WORLD.json (see --help)");
    QTest::newRow("missing world file") << QByteArray() << runArgs() << 2 << QByteArray()
                                        << "world.json: cannot read: No such file or directory";
    QTest::newRow("no world given") << QByteArray(plainWorld) << QStringList{"--json"} << 2 << QByteArray()
                                    << "no world file given" + usage;
    QTest::newRow("two worlds given") << QByteArray(plainWorld) << QStringList{"world.json", "world.json"} << 2
                                      << QByteArray() << "one world file expected, 2 given" + usage;
    QTest::newRow("unknown option") << QByteArray(plainWorld) << QStringList{"--fast", "world.json"} << 2
                                    << QByteArray() << "Unknown option 'fast'." + usage;
    QTest::newRow("option without its value") << QByteArray(plainWorld) << QStringList{"world.json", "--plugin"} << 2
                                              << QByteArray() << "Missing value after '--plugin'." + usage;
    QTest::newRow("workdir that cannot be made")
        << QByteArray(plainWorld) << QStringList{"--workdir", "world.json/log", "world.json"} << 2 << QByteArray()
        << "--workdir world.json/log: cannot create or enter the directory";

    const QByteArray libraryLoad("{\"t\":\"2026-06-01T10:00:00\",\"ev\":\"library-load\"}\n");
    QTest::newRow("missing plugin")
        << QByteArray(plainWorld) << QStringList{"--json", "--plugin", "/nonexistent/libbonavo.so", "world.json"} << 3
        << libraryLoad
        << "cannot load the plugin: /nonexistent/libbonavo.so: cannot open shared object file: No such file or directory";
    QTest::newRow("library without the entry points")
        << QByteArray(plainWorld) << QStringList{"--json", "--plugin", KELVO_DATA_PATH, "world.json"} << 3 << libraryLoad
        << QStringLiteral("cannot load the plugin: " KELVO_DATA_PATH ": undefined symbol: get_api_version");
}

void tst_SimErrors::refuses()
{
    QFETCH(QByteArray, world);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    if (!world.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("world.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(world);
    }
    const SimRun run = runSim(args, dir.path());
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("kelvo-sim: ") + err + QLatin1Char('\n'));
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    // Nothing runs before the world and the command line are found good.
    QCOMPARE(run.out, out);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bvp_log.txt"))));
}

QTEST_GUILESS_MAIN(tst_SimErrors)
#include "tst_simerrors.moc"
