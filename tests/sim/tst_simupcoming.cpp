/*
 * Runs the kelvo-sim program with --upcoming on world files written to a temporary directory and
 * checks what it prints, its errors and its exit code. A small world built from fixed parts gives
 * output that can be compared whole, character by character. A longer check takes the example
 * world and holds the forecast against an ordinary run whose end is moved to the forecast's last
 * second. The last check sends the output to a device that is full. Each test writes world.json
 * before it starts the program, which finds the file by its bare name in its working directory.
 */
#include "simprocess.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// kelvo-sim --upcoming: what the plugin does after a world's end, from the
// state the world leaves it in.
class tst_SimUpcoming : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void showsEachDate_data();
    void showsEachDate();
    void streamIsWhatTheRunGoesOnToDo();
    void outputOnAFullDeviceIsAFailure_data();
    void outputOnAFullDeviceIsAFailure();
};

namespace {
// Loaded at 10:00 with marks on: the first tick reminds Ala, whose birthday
// is a week on, and Ola's is the day after tomorrow.
QJsonObject smallWorld(const QJsonArray &laterActions)
{
    // With dates counted from 1 June, Ala is 7 days away, a reminder distance, while Ola at 2 days
    // gets nothing until 3 June, inside the three forecast days.
    QJsonObject world = QJsonDocument::fromJson(R"({
        "start": "2026-06-01T10:00:00", "end": "2026-06-01T12:00:00",
        "settings": {"chkb_bday": true},
        "protocols": ["gg"],
        "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": [
            {"id": "1", "display": "Ala", "birthdayInDays": 7},
            {"id": "2", "display": "Ola", "birthdayInDays": 2}]}]
    })").object();
    QJsonArray actions{QJsonObject{{"at", "2026-06-01T10:00:00"}, {"do", "load"}}};
    for (const QJsonValue &action : laterActions)
        actions.append(action);
    world.insert("actions", actions);
    return world;
}

// 11:00 lies between the load at 10:00 and the world's end at 12:00, so the action changes the
// state the forecast starts from. An "at" already in the action is replaced.
QJsonObject at11(const QJsonObject &action)
{
    QJsonObject result = action;
    result.insert("at", "2026-06-01T11:00:00");
    return result;
}

// Gives an empty string when the file cannot be opened or written. A second call replaces the
// first world, and the file is closed on return, before a run reads it.
QString writeWorld(const QTemporaryDir &dir, const QJsonObject &world)
{
    QFile file(dir.filePath("world.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(world).toJson()) < 0)
        return QString();
    return file.fileName();
}

QStringList upcomingArgs(const QTemporaryDir &dir, const QString &days, const QString &world)
{
    // The plugin's working directory lies inside the temporary one, so it goes away with it.
    return {"--upcoming", days, "--plugin", BONAVO_PLUGIN_PATH, "--workdir", dir.filePath("work"), world};
}

// Holds for smallWorld() with 3 days only: 1 June plus 3 is 4 June, which makes four date
// headings, as the rest of the first day counts too.
const QString heading = "Upcoming in \"world.json\": from 2026-06-01T12:00:00, the world's end, to the end of "
                        "2026-06-04, 3 date(s) later; the roster, the settings and the plugin as the world leaves "
                        "them, no more actions\n";
const QString monday = "\n== 2026-06-01, Monday (UTC+00:00) ==\n";
const QString tuesday = "\n== 2026-06-02, Tuesday (UTC+00:00) ==\n";
const QString wednesday = "\n== 2026-06-03, Wednesday (UTC+00:00) ==\n";
const QString thursday = "\n== 2026-06-04, Thursday (UTC+00:00) ==\n";
const QString nothing = "(nothing)\n";
// The mark was put on at 10:00, before any action at 11:00, so a later min_age does not stop this
// line; a logout or an unload does.
const QString alaUnmarked = "00:00:00  roster: contact \"1\" of \"gg/1\" renamed \"Ala\"\n";
} // namespace

void tst_SimUpcoming::showsEachDate_data()
{
    QTest::addColumn<QJsonArray>("laterActions");
    QTest::addColumn<QString>("expected");

    // Ala was reminded today: the rest of the day holds nothing for her, and
    // her mark comes off at midnight.
    QTest::newRow("present state carried") << QJsonArray() << heading + monday + nothing + tuesday + alaUnmarked
                                                                   + wednesday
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

    // The bare file name matters, since the heading repeats it. No zone is passed, and the
    // expected headings need UTC+00:00.
    const SimRun run = runSim(upcomingArgs(dir, "3", "world.json"), dir.path());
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
    // Makes sure that the action dropped next is the unload; with the plugin unloaded there would
    // be no forecast to compare.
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
    // The head describes the forecast and has no counterpart in an ordinary run, so it is taken
    // off before the events are compared.
    const QJsonObject head = events.takeFirst();
    // 22 December plus 30 days is 21 January, to its last second.
    QCOMPARE(eventText(head), QString(R"({"days":30,"ev":"upcoming","from":"2026-12-22T20:00:00+01:00",)"
                                      R"("pluginLoaded":true,"t":"2026-12-22T20:00:00+01:00",)"
                                      R"("until":"2027-01-21T23:59:59+01:00"})"));
    // Keeps the comparison below from passing on a nearly empty forecast.
    QVERIFY(events.size() > 10);

    // The same second as the forecast's "until", so both cover the same span.
    world.insert("end", "2027-01-21T23:59:59");
    QVERIFY(!writeWorld(dir, world).isEmpty());
    const SimRun longer = runSim({"--json", "--plugin", BONAVO_PLUGIN_PATH, "--workdir", dir.filePath("work"),
                                  "world.json"},
                                 dir.path(), "Europe/Warsaw");
    QCOMPARE(longer.exitCode, 0);
    // The kinds of event a forecast is compared on; the longer run also reports others, such as
    // its actions and connects.
    const QStringList shown = {"notify", "rename", "addGroup", "addCustom", "removeCustom", "sendMessage"};
    QList<QJsonObject> after;
    for (const QJsonObject &event : longer.events()) {
        // The host quits at the longer world's end, and what follows belongs to the shutdown,
        // which the forecast does not show.
        if (event.value("do").toString() == "quit")
            break;
        // Comparing as text works because the times have one fixed width and, from December into
        // January, one offset. An event at 20:00:00 itself is left out, as it belongs to the world
        // before the forecast.
        if (event.value("t").toString() > head.value("from").toString() && shown.contains(event.value("ev").toString()))
            after.append(event);
    }
    // Checked first, so that the loop cannot read past the end of the shorter list.
    QCOMPARE(events.size(), after.size());
    for (int i = 0; i < events.size(); ++i)
        QCOMPARE(eventText(events.at(i)), eventText(after.at(i)));
}

void tst_SimUpcoming::outputOnAFullDeviceIsAFailure_data()
{
    QTest::addColumn<QStringList>("format");
    QTest::newRow("text") << QStringList();
    QTest::newRow("stream") << QStringList{"--json"};
}

void tst_SimUpcoming::outputOnAFullDeviceIsAFailure()
{
    QFETCH(QStringList, format);
    QTemporaryDir dir;
    QVERIFY(!writeWorld(dir, smallWorld({})).isEmpty());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // On Linux every write to /dev/full fails with "No space left on device". The redirection must
    // be set before the start to take effect.
    process.setStandardOutputFile("/dev/full");
    process.start(KELVO_SIM_PATH, format + upcomingArgs(dir, "3", "world.json"));
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString("kelvo-sim: cannot write to standard output: No space left on device\n"));
    // The exit code means something only after a normal exit, so this comes first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 4);
}

// Needs no display. The moc file is included after it because the Q_OBJECT class is defined in
// this source, not in a header.
QTEST_GUILESS_MAIN(tst_SimUpcoming)
#include "tst_simupcoming.moc"
