/*
 * Builds worlds with up to hundreds of thousands of members as JSON text and has
 * KelvoSim::parseWorld() read them, some good and some with a fault at the very end. Each row
 * pairs the text with the exact error expected, and the test checks the result, the message and a
 * generous time limit. The JSON is joined as plain text, which lets a row hold a duplicate key and
 * count the column where it stands.
 */
#include <worldreader.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>

// The world reader on big worlds: its time grows with the file, not with
// the square of what one account or one list holds.
class tst_WorldReader : public QObject
{
    Q_OBJECT

private slots:
    void readsBigWorldsInLinearTime_data();
    void readsBigWorldsInLinearTime();
};

namespace {
// Comparing each item with all those before it would take about 200000 * 200000 / 2, or 20
// billion, steps.
const int Many = 200000;

// Each % in the pattern becomes the item's index, and commas go only between items: "p%" with a
// count of 3 gives "p0","p1","p2", quotes included.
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

// The members follow a comma, so there must be at least one, and no comma after the last.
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
    // The ids run from 0 to 199999, so "7" repeats the eighth contact, and the added one has index
    // Many.
    QTest::newRow("a duplicate contact at the end")
        << world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts
                 + R"(, {"id": "7", "display": "again"}]}])")
        << QString("big.json: accounts[0].contacts[%1].id: duplicate contact id \"7\" in account \"a\"").arg(Many);
    const QByteArray twice = world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts
                                   + R"(, {"id": "x", "display": "again", "display": "x"}]}])");
    QTest::newRow("a key twice in the last contact")
        << twice
        << QString("big.json: line 1, column %1: accounts[0].contacts[%2]: duplicate key \"display\"")
               .arg(twice.lastIndexOf("\"display\"") + 1)
               .arg(Many);
    QTest::newRow("accounts") << world(R"("accounts": [)" + numbered(R"({"id": "%", "protocol": null})", Many) + "]")
                              << QString();
    // Each account names the last protocol, the worst case for a search from the front.
    QTest::newRow("protocols and accounts on the last")
        << world(R"("protocols": [)" + numbered(R"("p%")", Many) + R"(], "accounts": [)"
                 + numbered(R"({"id": "%", "protocol": "p199999"})", Many) + "]")
        << QString();
    QTest::newRow("renames in one account")
        << world(R"("accounts": [{"id": "a", "protocol": null, "contacts": [)" + contacts + R"(]}], "actions": [)"
                 + numbered(R"({"at": "2026-06-01T10:00:30", "do": "rename", "account": "a", "contact": "%", "display": "x"})",
                            Many)
                 + "]")
        << QString();
}

void tst_WorldReader::readsBigWorldsInLinearTime()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);

    QElapsedTimer timer;
    timer.start();
    KelvoSim::World read;
    QString message;
    // The reader must succeed exactly when the row expects no error.
    QCOMPARE(KelvoSim::parseWorld(json, QStringLiteral("big.json"), &read, &message), error.isEmpty());
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(message, error);
    // Only a hang: a check against everything read before would take many
    // minutes here, the whole read about a second, a few under the
    // sanitizers. The read's speed is the benchmark's to judge.
    QVERIFY2(elapsed < 180000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    qInfo("%lld ms for %d KiB", elapsed, json.size() / 1024);
}

QTEST_GUILESS_MAIN(tst_WorldReader)
#include "tst_worldreader.moc"
