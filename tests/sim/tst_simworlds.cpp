// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simprocess.h"
#include "usertexts.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Whole worlds through the command, as a person runs them.
class tst_SimWorlds : public QObject
{
    Q_OBJECT

private slots:
    void streamIsAsExpected_data();
    void streamIsAsExpected();
    void exampleWorldShowsEveryReminder();
    void readableTimelineUsesThePluginBuiltBeside();
    void busyRosterHandlesOneContactPerTick();
    void manyProtocolsAreFoundAtOnce();
    void documentedWorldRunsAsItStands();
    void worldTimesAreLocal_data();
    void worldTimesAreLocal();
    void timesCarryTheirOffsetAcrossTheClockChange();
};

namespace {
QStringList jsonArgs(const QString &world, const QString &workdir)
{
    return {QStringLiteral("--json"),
            QStringLiteral("--plugin"),
            QStringLiteral(BONAVO_PLUGIN_PATH),
            QStringLiteral("--workdir"),
            workdir,
            world};
}

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> result = text.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// The world written to a file of that name in dir; its path, empty when it
// cannot be written.
QString writeWorld(const QTemporaryDir &dir, const QString &name, const QJsonObject &world)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(world).toJson()) < 0)
        return QString();
    return file.fileName();
}

QStringList texts(const QList<QJsonObject> &events, const char *key)
{
    QStringList result;
    for (const QJsonObject &event : events)
        result.append(event.value(QLatin1String(key)).toString());
    return result;
}
} // namespace

void tst_SimWorlds::streamIsAsExpected_data()
{
    QTest::addColumn<QString>("world");
    // Everything on: the three reminders with marks, group entries and a
    // wish; an unload at a tick's instant runs first and the tick does nothing.
    QTest::newRow("reminders") << "reminders";
    // Into the new year: a 14-day reminder across it, the reset at midnight,
    // a protocol loaded later, a setting changed, a login, then quit.
    QTest::newRow("midnight") << "midnight";
    // A host that refuses a rename, an invalid entry, an account without
    // protocol, "protocol_loaded" without its plugin, a contact renamed on
    // its birthday after its turn (not handled again), another plugin id.
    QTest::newRow("host quirks") << "host-quirks";
}

void tst_SimWorlds::streamIsAsExpected()
{
    QFETCH(QString, world);
    const QString base = QStringLiteral(SIM_WORLDS_DIR "/") + world;
    QFile expectedFile(base + QStringLiteral(".jsonl"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = lines(expectedFile.readAll());

    QTemporaryDir dir;
    const SimRun run = runSim(jsonArgs(base + QStringLiteral(".json"), dir.path()));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> actual = lines(run.out);
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
    // The plugin's log went to the working directory it was given.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("bvp_log.txt"))));
}

void tst_SimWorlds::exampleWorldShowsEveryReminder()
{
    QTemporaryDir dir;
    const SimRun run = runSim(jsonArgs(QStringLiteral(EXAMPLES_DIR "/birthdays.json"), dir.path()));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    const QList<QJsonObject> notes = run.events(QStringLiteral("notify"));
    QCOMPARE(texts(notes, "text"),
             QStringList({QStringLiteral("Ania Kowalska ma za 14 dni urodziny !"),
                          QStringLiteral("Bartek ma za 7 dni urodziny !"),
                          QStringLiteral("Celinka ma dziś urodziny ! "), QStringLiteral("Wysłano życzenia do Celinka"),
                          QStringLiteral("Zosia Nowak ma za 7 dni urodziny !"),
                          QStringLiteral("Grzegorz Brzęczyszczykiewicz ma dziś urodziny ! "),
                          QStringLiteral("Wysłano życzenia do Grzegorz Brzęczyszczykiewicz")}));
    // Celina, renamed by the host the day before, at the first tick of her
    // birthday; Zosia and Grzegorz only once their account is back.
    QCOMPARE(texts(notes, "t").at(2), QStringLiteral("2026-12-21T00:00:00+00:00"));
    QCOMPARE(texts(notes, "t").at(4), QStringLiteral("2026-12-22T09:00:00+00:00"));

    const QList<QJsonObject> messages = run.events(QStringLiteral("sendMessage"));
    QCOMPARE(texts(messages, "account"), QStringList({"gg/1234", "xmpp/ola@jabber.example"}));
    QCOMPARE(texts(messages, "to"), QStringList({"5680", "grzes@jabber.example"}));
    QCOMPARE(texts(messages, "text"),
             QStringList({"Wszystkiego najlepszego, sto lat!", "Wszystkiego najlepszego, sto lat!"}));

    QCOMPARE(texts(run.events(QStringLiteral("addCustom")), "group"),
             QStringList({UserTexts::group14(), UserTexts::group7(), UserTexts::groupToday(), UserTexts::group7(),
                          UserTexts::groupToday()}));
    QCOMPARE(texts(run.events(QStringLiteral("rename")), "display").first(),
             QStringLiteral("Ania Kowalska * urodziny za 14 dni"));

    // The roster ends as the host left it: every mark and entry taken off.
    const QJsonObject end = run.events().last();
    QCOMPARE(end.value(QStringLiteral("ev")).toString(), QStringLiteral("end"));
    QStringList names;
    for (const QJsonValue &entry : end.value(QStringLiteral("roster")).toArray())
        names.append(entry.toObject().value(QStringLiteral("display")).toString());
    QCOMPARE(names, QStringList({"Ania Kowalska", "Bartek", "Celinka", "Darek", "Ewa (siostrzenica)", "Zosia Nowak",
                                 QStringLiteral("Grzegorz Brzęczyszczykiewicz"), "Serwis", "Marta"}));
    QCOMPARE(end.value(QStringLiteral("customs")).toArray(), QJsonArray());
}

void tst_SimWorlds::readableTimelineUsesThePluginBuiltBeside()
{
    QTemporaryDir dir;
    // The world's times are the wall clock of the zone the run is in.
    const SimRun run = runSim({QStringLiteral("--workdir"), dir.path(), QStringLiteral(EXAMPLES_DIR "/birthdays.json")},
                              QString(), QStringLiteral("Europe/Warsaw"));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    const QStringList expected = {
        // The fields as the plugin registers them, then the world's values.
        QStringLiteral("08:00:00  setting \"min_age\" registered: number 0..100 \"Minimalny wiek solenizanta dla "
                       "powiadomień\", by default 7\n"),
        QStringLiteral("08:00:00  host: setting from the world: \"min_age\" = 18\n08:00:05  host: load\n"),
        QStringLiteral("== 2026-12-21, Monday (UTC+01:00) ==\n"),
        QStringLiteral("00:00:00  NOTIFICATION from \"Bonavo Plugin\": \"Celinka ma dziś urodziny ! \"\n"),
        QStringLiteral("00:00:00  MESSAGE to contact \"5680\" of \"gg/1234\": \"Wszystkiego najlepszego, sto lat!\"\n"),
        QStringLiteral("00:00:00  roster: contact \"5680\" of \"gg/1234\" renamed \"Celinka * DZIŚ MA URODZINY\"\n"),
        QStringLiteral("09:00:00  host: log in \"xmpp/ola@jabber.example\"\n"),
        QStringLiteral("Roster at the end:\n\"gg/1234\"\n  ├── \"5678\"  \"Ania Kowalska\"\n"),
        QStringLiteral("  └── \"5682\"  \"Ewa (siostrzenica)\"\n\"xmpp/ola@jabber.example\"\n"),
        QStringLiteral("Groups:\n\"Kontakty mające urodziny za 14 dni\" (empty)\n"),
    };
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part));
}

void tst_SimWorlds::busyRosterHandlesOneContactPerTick()
{
    // A hundred contacts over two days, their birthdays spread so that
    // dozens are due on each day: every tick, no contact missed, none twice.
    const QDate first(2026, 3, 1);
    const int offsets[] = {0, 1, 7, 8, 14, 15, 3, 30};
    QJsonArray contacts;
    QSet<QString> due[2];
    for (int i = 0; i < 100; ++i) {
        const int offset = offsets[i % 8];
        const QString name = QStringLiteral("Kontakt %1").arg(i, 3, 10, QLatin1Char('0'));
        contacts.append(QJsonObject{{"id", QString::number(i)},
                                    {"display", name},
                                    {"birthday", first.addDays(offset).addYears(-30).toString(Qt::ISODate)}});
        for (int day = 0; day < 2; ++day) {
            const int distance = offset - day;
            if (distance == 0)
                due[day].insert(name + QStringLiteral(" ma dziś urodziny ! "));
            else if (distance == 7 || distance == 14)
                due[day].insert(name + QStringLiteral(" ma za %1 dni urodziny !").arg(distance));
        }
    }
    const QJsonObject world{
        {"start", "2026-03-01T00:00:00"},
        {"end", "2026-03-03T00:00:00"},
        {"protocols", QJsonArray{"gg"}},
        {"accounts", QJsonArray{QJsonObject{{"id", "gg/1"}, {"protocol", "gg"}, {"contacts", contacts}}}},
        {"actions", QJsonArray{QJsonObject{{"at", "2026-03-01T00:00:00"}, {"do", "load"}}}},
    };
    QTemporaryDir dir;
    const QString path = writeWorld(dir, QStringLiteral("busy.json"), world);
    QVERIFY(!path.isEmpty());

    QElapsedTimer timer;
    timer.start();
    const SimRun run = runSim(jsonArgs(path, dir.path()));
    qInfo("two days of ticks over 100 contacts: %lld ms", timer.elapsed());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    QSet<QString> seen[2];
    QSet<QString> ticks;
    for (const QJsonObject &note : run.events(QStringLiteral("notify"))) {
        const QString t = note.value(QStringLiteral("t")).toString();
        const int day = QDate::fromString(t.left(10), Qt::ISODate).toJulianDay() - first.toJulianDay();
        QVERIFY2(day == 0 || day == 1, qPrintable(eventText(note)));
        QVERIFY2(!ticks.contains(t), qPrintable(QStringLiteral("two contacts at one tick: ") + eventText(note)));
        ticks.insert(t);
        const QString text = note.value(QStringLiteral("text")).toString();
        QVERIFY2(!seen[day].contains(text), qPrintable(QStringLiteral("twice: ") + eventText(note)));
        seen[day].insert(text);
    }
    QCOMPARE(seen[0], due[0]);
    QCOMPARE(seen[1], due[1]);
    // Quiet ticks print nothing: besides the notes, the stream holds only the
    // library's load (library-load, five fields, plugin), the load action
    // (action, three connects, loaded), the host's quit at the world's end
    // and the end (library-unload, end).
    QCOMPARE(run.events().size(), 7 + 5 + 1 + 2 + due[0].size() + due[1].size());
}

// The world file of kelvo-sim's documentation, as a reader would copy it:
// the first indented block under its "World file" heading.
void tst_SimWorlds::manyProtocolsAreFoundAtOnce()
{
    // At load the plugin connects to every protocol, and the host finds each
    // by its id: a search through all of them would take this run minutes,
    // past runSim()'s bound, where a lookup takes seconds.
    const int count = 200000;
    QJsonArray protocols;
    for (int i = 0; i < count; ++i)
        protocols.append(QStringLiteral("p%1").arg(i));
    const QJsonObject world{
        {"start", "2026-03-01T00:00:00"},
        {"end", "2026-03-01T00:00:10"},
        {"protocols", protocols},
        {"actions", QJsonArray{QJsonObject{{"at", "2026-03-01T00:00:00"}, {"do", "load"}}}},
    };
    QTemporaryDir dir;
    const QString path = writeWorld(dir, QStringLiteral("protocols.json"), world);
    QVERIFY(!path.isEmpty());
    const SimRun run = runSim(jsonArgs(path, dir.path()));
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QList<QJsonObject> connects = run.events(QStringLiteral("connect"));
    int found = 0;
    for (const QJsonObject &connect : connects) {
        if (connect.value(QStringLiteral("signal")) == QLatin1String("account_logged_in")
            && connect.value(QStringLiteral("result")).toBool()) {
            ++found;
        }
    }
    QCOMPARE(found, count);
}

void tst_SimWorlds::documentedWorldRunsAsItStands()
{
    QFile doc(QStringLiteral(SIM_DOC_PATH));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QList<QByteArray> text = doc.readAll().split('\n');
    int line = text.indexOf("## World file");
    QVERIFY(line >= 0);
    while (++line < text.size() && !text.at(line).startsWith("    "))
        QVERIFY2(!text.at(line).startsWith("#"), "no world file block under the heading");
    QByteArray block;
    for (; line < text.size() && (text.at(line).startsWith("    ") || text.at(line).isEmpty()); ++line)
        block += text.at(line).mid(4) + '\n';
    QVERIFY(block.startsWith('{'));

    QTemporaryDir dir;
    QFile world(dir.filePath(QStringLiteral("documented.json")));
    QVERIFY(world.open(QIODevice::WriteOnly));
    world.write(block);
    world.close();
    const SimRun run = runSim(jsonArgs(world.fileName(), dir.path()));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // It does what it says: a 14-day and a 7-day reminder on the first day.
    const QStringList notes = texts(run.events(QStringLiteral("notify")), "text");
    QVERIFY2(notes.contains(QStringLiteral("Ania ma za 14 dni urodziny !")), qPrintable(notes.join('|')));
    QVERIFY2(notes.contains(QStringLiteral("Bartek ma za 7 dni urodziny !")), qPrintable(notes.join('|')));
}

void tst_SimWorlds::worldTimesAreLocal_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("t");   // empty: the world is refused
    QTest::addColumn<QString>("err"); // after "kelvo-sim: ", or none
    const QString twice = "warning: %1: actions[1].at: \"%2\" comes twice in %3 (the clocks go back from %4 to %5 "
                          "on %6): taken as the first, %2%7; the second is %2%8";
    QTest::newRow("winter in Warsaw") << "Europe/Warsaw"
                                      << "2026-12-20T08:00:00"
                                      << "2026-12-20T08:00:00+01:00" << QString();
    QTest::newRow("summer in Warsaw") << "Europe/Warsaw"
                                      << "2026-06-01T08:00:00"
                                      << "2026-06-01T08:00:00+02:00" << QString();
    QTest::newRow("twice in Warsaw: the first, said")
        << "Europe/Warsaw"
        << "2026-10-25T02:30:00"
        << "2026-10-25T02:30:00+02:00"
        << twice.arg("%1", "2026-10-25T02:30:00", "Europe/Warsaw", "03:00", "02:00", "2026-10-25", "+02:00", "+01:00");
    QTest::newRow("skipped in Warsaw: refused")
        << "Europe/Warsaw"
        << "2026-03-29T02:30:00" << QString()
        << "%1: actions[1].at: \"2026-03-29T02:30:00\" does not exist in Europe/Warsaw: the clocks go from 02:00 "
           "to 03:00 on 2026-03-29";
    QTest::newRow("skipped in Havana, at midnight: refused")
        << "America/Havana"
        << "2026-03-08T00:24:09" << QString()
        << "%1: actions[1].at: \"2026-03-08T00:24:09\" does not exist in America/Havana: the clocks go from 00:00 "
           "to 01:00 on 2026-03-08";
    QTest::newRow("twice in New York: the first, said")
        << "America/New_York"
        << "2026-11-01T01:30:00"
        << "2026-11-01T01:30:00-04:00"
        << twice.arg("%1", "2026-11-01T01:30:00", "America/New_York", "02:00", "01:00", "2026-11-01", "-04:00",
                     "-05:00");
    QTest::newRow("half hours") << "Asia/Kolkata"
                                << "2026-06-01T08:00:00"
                                << "2026-06-01T08:00:00+05:30" << QString();
    QTest::newRow("UTC") << "UTC"
                         << "2026-10-25T02:30:00"
                         << "2026-10-25T02:30:00+00:00" << QString();
}

// A world's times are the wall clock of the zone kelvo-sim runs in; the
// stream gives each with the offset it had. A time the clocks skip is no
// time there; one they show twice is the first, and the run says so.
void tst_SimWorlds::worldTimesAreLocal()
{
    QFETCH(QString, zone);
    QFETCH(QString, at);
    QFETCH(QString, t);
    QFETCH(QString, err);
    const QString day = at.left(10);
    // From noon the day before: a zone may skip the day's first hour.
    const QString start = QDate::fromString(day, Qt::ISODate).addDays(-1).toString(Qt::ISODate) + "T12:00:00";
    const QJsonObject world{
        {"start", start},
        {"end", day + "T23:00:00"},
        {"actions", QJsonArray{QJsonObject{{"at", start}, {"do", "load"}},
                               QJsonObject{{"at", at}, {"do", "set"}, {"key", "min_age"}, {"value", 3}}}},
    };
    QTemporaryDir dir;
    const QString path = writeWorld(dir, QStringLiteral("zone.json"), world);
    QVERIFY(!path.isEmpty());
    const SimRun run = runSim(jsonArgs(path, dir.path()), QString(), zone);
    QCOMPARE(QString::fromUtf8(run.err), err.isEmpty() ? QString() : "kelvo-sim: " + err.arg(path) + '\n');
    QCOMPARE(run.exitCode, t.isEmpty() ? 2 : 0);
    QStringList set;
    for (const QJsonObject &action : run.events(QStringLiteral("action"))) {
        if (action.value(QStringLiteral("do")).toString() == QLatin1String("set"))
            set.append(action.value(QStringLiteral("t")).toString());
    }
    QCOMPARE(set, t.isEmpty() ? QStringList() : QStringList{t});
}

// Across the autumn change the wall clock goes back an hour; the run goes on
// tick after tick, and every time says which of the two hours it is in.
void tst_SimWorlds::timesCarryTheirOffsetAcrossTheClockChange()
{
    // Contacts enough for a reminder at every tick of the run.
    QJsonArray contacts;
    for (int i = 0; i < 600; ++i)
        contacts.append(
            QJsonObject{{"id", QString::number(i)}, {"display", QStringLiteral("K%1").arg(i)}, {"birthdayInDays", 0}});
    const QJsonObject world{
        // With its offset: the first 02:50, and nothing to say about it.
        {"start", "2026-10-25T02:50:00+02:00"},
        {"end", "2026-10-25T03:10:00"},
        {"protocols", QJsonArray{"gg"}},
        {"accounts", QJsonArray{QJsonObject{{"id", "gg/1"}, {"protocol", "gg"}, {"contacts", contacts}}}},
        {"actions", QJsonArray{QJsonObject{{"at", "2026-10-25T02:50:00+02:00"}, {"do", "load"}}}},
    };
    QTemporaryDir dir;
    const QString path = writeWorld(dir, QStringLiteral("autumn.json"), world);
    QVERIFY(!path.isEmpty());

    const SimRun run = runSim(jsonArgs(path, dir.path()), QString(), QStringLiteral("Europe/Warsaw"));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QStringList times = texts(run.events(QStringLiteral("notify")), "t");
    // From 02:50 summer time to 03:10 winter time: an hour and twenty minutes.
    QCOMPARE(times.size(), 8 * 60);
    const int back = times.indexOf(QStringLiteral("2026-10-25T02:00:00+01:00"));
    QVERIFY(back > 0);
    QCOMPARE(times.at(back - 1), QStringLiteral("2026-10-25T02:59:50+02:00"));
    QCOMPARE(times.first(), QStringLiteral("2026-10-25T02:50:10+02:00"));
    QCOMPARE(times.last(), QStringLiteral("2026-10-25T03:10:00+01:00"));
    // Read as instants, ten seconds apart all the way.
    for (int i = 1; i < times.size(); ++i) {
        const QDateTime before = QDateTime::fromString(times.at(i - 1), Qt::ISODate);
        const QDateTime after = QDateTime::fromString(times.at(i), Qt::ISODate);
        QVERIFY2(before.secsTo(after) == 10, qPrintable(times.at(i - 1) + " " + times.at(i)));
    }

    // The timeline: the offset in the date's heading, and again on the first
    // line after the change, and only there.
    const SimRun timeline = runSim(
        {QStringLiteral("--plugin"), QStringLiteral(BONAVO_PLUGIN_PATH), QStringLiteral("--workdir"), dir.path(), path},
        QString(), QStringLiteral("Europe/Warsaw"));
    QCOMPARE(timeline.exitCode, 0);
    const QString text = QString::fromUtf8(timeline.out);
    QVERIFY2(
        text.contains(QStringLiteral("\n== 2026-10-25, Sunday (UTC+02:00) ==\n02:50:00  loading the plugin library\n")),
        qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("UTC+01:00")), 1);
    QVERIFY2(text.contains(
                 QStringLiteral("\n02:59:50  NOTIFICATION from \"Bonavo Plugin\": \"K58 ma dzi\u015b urodziny ! \"\n"
                                "02:00:00 (UTC+01:00)  NOTIFICATION from \"Bonavo Plugin\": \"K59 ma dzi\u015b")),
             qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_SimWorlds)
#include "tst_simworlds.moc"
