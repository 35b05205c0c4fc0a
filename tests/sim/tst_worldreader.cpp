// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <localzone.h>
#include <worldreader.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>

// The world reader on big worlds: its time grows with the file, not with
// the square of what one account or one list holds. And a world's times,
// local or with their UTC offset.
class tst_WorldReader : public QObject
{
    Q_OBJECT

private slots:
    void readsBigWorldsInLinearTime_data();
    void readsBigWorldsInLinearTime();
    void readsTimes_data();
    void readsTimes();
    void messagesGiveTimesAsTheFileDoes_data();
    void messagesGiveTimesAsTheFileDoes();
};

namespace {
// Also the index of whatever a row adds after a numbered list, since such a list fills 0 to
// 199999. The literal p199999 below is this number less one and has to change with it.
const int Many = 200000;

// Joins count copies of pattern with commas, none after the last, and puts the copy's index in
// place of each % in it: {"id": "%", "display": "K%"} with a count of 2 gives the ids 0 and 1 and
// the names K0 and K1. A pattern can therefore hold no % of its own.
QByteArray numbered(const char *pattern, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        out += QByteArray(pattern).replace("%", QByteArray::number(i));
    }
    return out;
}

QByteArray world(const QByteArray &members)
{
    return R"({"start": "2026-06-01T10:00:00", "end": "2026-06-01T10:01:00", )" + members + "}";
}
} // namespace

void tst_WorldReader::readsBigWorldsInLinearTime_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: the world is good

    const QByteArray contacts = numbered(R"({"id": "%", "display": "K%"})", Many);
    QTest::newRow("contacts of one account")
        << world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts + "]}]") << QString();
    // The eighth contact already has the id 7, so the clash shows only after all 200000 before it
    // are read, and the message gives the index 200000.
    QTest::newRow("a duplicate contact at the end")
        << world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts
                 + R"(, {"id": "7", "display": "again"}]}])")
        << QString("big.json: accounts[0].contacts[%1].id: duplicate contact id \"7\" in account \"a\"").arg(Many);
    // Kept in a variable, as the expected column is worked out from these very bytes. The id x is
    // no number, so the contact clashes with none of the others and only its repeated key is
    // wrong.
    const QByteArray twice = world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts
                                   + R"(, {"id": "x", "display": "again", "display": "x"}]}])");
    // The last "display" is the repeated key. Its offset counts from 0 and the column from 1,
    // hence the + 1.
    QTest::newRow("a key twice in the last contact")
        << twice
        << QString("big.json: line 1, column %1: accounts[0].contacts[%2]: duplicate key \"display\"")
               .arg(twice.lastIndexOf("\"display\"") + 1)
               .arg(Many);
    QTest::newRow("accounts") << world(R"("accounts": [)" + numbered(R"({"id": "%", "protocol": null})", Many) + "]")
                              << QString();
    // Each account names the protocol at the far end of the list; a search from the front for each
    // would take 200000 times 200000 steps.
    QTest::newRow("protocols and accounts on the last")
        << world(R"("protocols": [)" + numbered(R"("p%")", Many) + R"(], "accounts": [)"
                 + numbered(R"({"id": "%", "protocol": "p199999"})", Many) + "]")
        << QString();
    // Each rename is for another contact, so each needs its own lookup among the 200000. All are
    // at 10:00:30, inside the world's minute: actions may share a time.
    QTest::newRow("renames in one account") << world(
        R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts + R"(]}], "actions": [)"
        + numbered(R"({"at": "2026-06-01T10:00:30", "do": "rename", "account": "a", "contact": "%", "display": "x"})",
                   Many)
        + "]") << QString();
    // Z puts these at 10:00:30 UTC while the start and end are local, so they fall inside the
    // minute because the test runs in UTC.
    QTest::newRow("renames at times with their offsets") << world(
        R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts + R"(]}], "actions": [)"
        + numbered(R"({"at": "2026-06-01T10:00:30Z", "do": "rename", "account": "a", "contact": "%", "display": "x"})",
                   Many)
        + "]") << QString();
}

void tst_WorldReader::readsBigWorldsInLinearTime()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    // The world's times are local; in UTC the ones with an offset are the same.
    const LocalZone utc("UTC");

    // Started once the row is fetched, so the building of the JSON is not counted.
    QElapsedTimer timer;
    timer.start();
    KelvoSim::World read;
    QString message;
    // The read must succeed exactly when the row names no error, and the message must then be
    // empty as well.
    QCOMPARE(KelvoSim::parseWorld(json, QStringLiteral("big.json"), &read, &message), error.isEmpty());
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(message, error);
    // Only a hang: a check against everything read before would take many
    // minutes here, the whole read about a second, a few under the
    // sanitizers. The read's speed is the benchmark's to judge.
    QVERIFY2(elapsed < 180000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    qInfo("%lld ms for %d KiB", elapsed, json.size() / 1024);
}

namespace {
// Begins with a blank because it follows the quoted time in the message.
const char misshapen[] = " is not a valid time (YYYY-MM-DDTHH:MM:SS, local, or with its UTC offset after it: Z, "
                         "+HH:MM or -HH:MM)";
} // namespace

void tst_WorldReader::readsTimes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("read");  // the instant, as local time with its offset
    QTest::addColumn<QString>("error"); // when it is refused
    const auto good = [](const char *name, const char *zone, const char *start, const char *read) {
        QTest::newRow(name) << QByteArray(zone) << QString(start) << QString(read) << QString();
    };
    // The message quotes the time as the file has it. The error is joined on after arg(), so each
    // one brings its own blank or colon.
    const auto bad = [](const char *name, const char *zone, const char *start, const QString &error) {
        QTest::newRow(name) << QByteArray(zone) << QString(start) << QString()
                            << QStringLiteral("w.json: start: \"%1\"").arg(start) + error;
    };
    good("without an offset: the local wall clock", "Europe/Warsaw", "2026-06-01T10:00:00",
         "2026-06-01T10:00:00+02:00");
    // On this day Warsaw goes from 03:00 at +02:00 back to 02:00 at +01:00, so 02:10 comes at
    // 00:10 UTC and again at 01:10 UTC.
    good("without an offset, in the hour that comes twice: the first", "Europe/Warsaw", "2026-10-25T02:10:00",
         "2026-10-25T02:10:00+02:00");
    good("that hour with the summer offset: the first", "Europe/Warsaw", "2026-10-25T02:10:00+02:00",
         "2026-10-25T02:10:00+02:00");
    good("that hour with the winter offset: the second", "Europe/Warsaw", "2026-10-25T02:10:00+01:00",
         "2026-10-25T02:10:00+01:00");
    // The same instant as the row above, 01:10 UTC.
    good("Z: in UTC", "Europe/Warsaw", "2026-10-25T01:10:00Z", "2026-10-25T02:10:00+01:00");
    // A west offset is added to reach UTC: 10:00 and 3:30 make 13:30 UTC, which is 15:30 in
    // Warsaw's summer.
    good("another zone's offset, minutes too", "Europe/Warsaw", "2026-06-01T10:00:00-03:30",
         "2026-06-01T15:30:00+02:00");
    good("an offset that crosses midnight and the year", "Europe/Warsaw", "2026-12-31T23:30:00-01:00",
         "2027-01-01T01:30:00+01:00");
    // 20:00 UTC on the day before. The limit itself is accepted; half an hour more is refused
    // below.
    good("fourteen hours ahead, the farthest", "Europe/Warsaw", "2026-06-01T10:00:00+14:00",
         "2026-05-31T22:00:00+02:00");
    good("with an offset, wherever the run is", "America/New_York", "2026-10-25T02:10:00+01:00",
         "2026-10-24T21:10:00-04:00");
    good("in UTC, an offset too", "UTC", "2026-10-25T02:10:00+01:00", "2026-10-25T01:10:00+00:00");

    bad("an offset without its colon", "UTC", "2026-06-01T10:00:00+0200", misshapen);
    bad("an offset of hours only", "UTC", "2026-06-01T10:00:00+02", misshapen);
    bad("an offset hour of one digit", "UTC", "2026-06-01T10:00:00+2:00", misshapen);
    bad("a letter in the offset", "UTC", "2026-06-01T10:00:00+0a:00", misshapen);
    bad("offset minutes past 59", "UTC", "2026-06-01T10:00:00+01:60", misshapen);
    bad("a lower-case z", "UTC", "2026-06-01T10:00:00z", misshapen);
    bad("a blank before the offset", "UTC", "2026-06-01T10:00:00 +02:00", misshapen);
    bad("more after the offset", "UTC", "2026-06-01T10:00:00+02:00Z", misshapen);
    bad("fractions of a second", "UTC", "2026-06-01T10:00:00.5+02:00", misshapen);
    // Every digit is in its place here, yet the hour 24 gets the same message as a wrong shape.
    bad("no such time of day, with an offset", "UTC", "2026-06-01T24:00:00+02:00", misshapen);
    // Well formed, so the message names the range and not the shape.
    bad("an offset beyond fourteen hours", "UTC", "2026-06-01T10:00:00+14:30",
        ": the UTC offset +14:30 is not one from -14:00 to +14:00");
    bad("a west offset beyond fourteen hours", "UTC", "2026-06-01T10:00:00-15:00",
        ": the UTC offset -15:00 is not one from -14:00 to +14:00");
    // In UTC this is 23:30 on the day before the year 1 begins.
    bad("an instant before the year 1 here", "UTC", "0001-01-01T00:30:00+01:00",
        " falls outside the years 1 to 9999 in local time");
    // In Warsaw this is 00:30 on the first day of the year 10000.
    bad("an instant after the year 9999 here", "Europe/Warsaw", "9999-12-31T23:30:00Z",
        " falls outside the years 1 to 9999 in local time");
}

void tst_WorldReader::readsTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    QFETCH(QString, read);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    QSKIP("the C library on Windows knows no zone by its name");
#endif
    const LocalZone local(zone);
    // The end lies after the start of every good row, so the start alone decides. The last bad row
    // starts after this end, and still the message must be about the start's own year.
    const QByteArray json = R"({"start": ")" + start.toUtf8() + R"(", "end": "9999-12-30T00:00:00"})";
    KelvoSim::World world;
    QString message;
    QCOMPARE(KelvoSim::parseWorld(json, QStringLiteral("w.json"), &world, &message), error.isEmpty());
    QCOMPARE(message, error);
    if (error.isEmpty()) {
        // Compared with its offset, as the two 02:10 of the autumn night look the same without it.
        QCOMPARE(KelvoSim::timeWithOffset(world.start), read);
        // An offset in the file serves only to find the instant; the time kept is a local one.
        QCOMPARE(world.start.timeSpec(), Qt::LocalTime);
    }
}

// A time of the hour the autumn change repeats is one instant or the other
// only with its offset: a message quotes it as the file wrote it.
void tst_WorldReader::messagesGiveTimesAsTheFileDoes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: the world is good
    // From 00:50 to 01:10 UTC, twenty minutes, though the clock reads forty minutes less at the
    // end. The action has no offset, so its 02:55 is the first one, 00:55 UTC, and lies inside.
    QTest::newRow("an end in the second 02:10 is after a start in the first 02:50")
        << QByteArray(R"({"start": "2026-10-25T02:50:00+02:00", "end": "2026-10-25T02:10:00+01:00",
                          "actions": [{"at": "2026-10-25T02:55:00", "do": "load"}]})")
        << QString();
    QTest::newRow("an end in the first 02:50 is before a start in the second 02:10")
        << QByteArray(R"({"start": "2026-10-25T02:10:00+01:00", "end": "2026-10-25T02:50:00+02:00"})")
        << QStringLiteral("w.json: end: 2026-10-25T02:50:00+02:00 is not after start 2026-10-25T02:10:00+01:00");
    // By the clock 02:30 lies between 02:10 and 02:50, but without an offset it is 00:30 UTC and
    // the start is 01:10 UTC. The message gives the action bare and the bounds with their offsets.
    QTest::newRow("an action in the first of the hours, before a start in the second")
        << QByteArray(R"({"start": "2026-10-25T02:10:00+01:00", "end": "2026-10-25T02:50:00+01:00",
                          "actions": [{"at": "2026-10-25T02:30:00", "do": "load"}]})")
        << QStringLiteral("w.json: actions[0].at: 2026-10-25T02:30:00 is outside start..end "
                          "(2026-10-25T02:10:00+01:00..2026-10-25T02:50:00+01:00)");
}

void tst_WorldReader::messagesGiveTimesAsTheFileDoes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    QSKIP("the C library on Windows knows no zone by its name");
#endif
    const LocalZone local("Europe/Warsaw");
    KelvoSim::World world;
    QString message;
    QCOMPARE(KelvoSim::parseWorld(json, QStringLiteral("w.json"), &world, &message), error.isEmpty());
    QCOMPARE(message, error);
}

QTEST_GUILESS_MAIN(tst_WorldReader)
#include "tst_worldreader.moc"
