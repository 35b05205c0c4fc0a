#include "pluginfixture.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>

namespace {
const QByteArray banner = "Bonavo Plugin 0.0.6 - LOGGING STARTED \n";
const qint64 maxLogSize = 4 * 1024 * 1024;

// Counts Qt's warnings while it lives.
class WarningCounter
{
public:
    WarningCounter() { s_count = 0; m_previous = qInstallMessageHandler(&WarningCounter::handle); }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &) { ++s_count; }
    static int s_count;
    QtMessageHandler m_previous;
};
int WarningCounter::s_count = 0;
} // namespace

// bvp_log.txt: opened and emptied at load, closed at unload, bounded.
class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void loadCreatesLog();
    void secondLoadEmptiesLog();
    void closedLogStaysSilent();
    void logNeverExceedsBound();
    void libraryUnloadClosesLogAndLeavesRoster();
};

void tst_Log::loadCreatesLog()
{
    PluginFixture host;
    QVERIFY(!QFile::exists(host.directory() + "/bvp_log.txt"));
    host.load();
    host.unload();
    QVERIFY(host.log().startsWith(banner));
}

void tst_Log::secondLoadEmptiesLog()
{
    PluginFixture host;
    host.load();
    host.unload();
    const QByteArray first = host.log();
    host.load();
    host.unload();
    QCOMPARE(host.log(), first);
    QCOMPARE(host.log().count(banner), 1);
}

void tst_Log::closedLogStaysSilent()
{
    PluginFixture host;
    host.addAccount("gg/1");
    host.load();
    host.tick();
    WarningCounter warnings;
    host.unload();
    host.quit();          // writes into the closed log
    host.unload();
    QCOMPARE(warnings.count(), 0);
}

void tst_Log::logNeverExceedsBound()
{
    PluginFixture host;
    // About 300 bytes of lines per contact with a birthday and every tick:
    // a few dozen ticks over 2,000 such contacts pass the bound.
    KelvoAccountConnection *account = host.addAccount("gg/1");
    for (int i = 0; i < 2000; ++i)
        host.addContact(account, QString::number(i), QString("c%1").arg(i), QDate(1980, 1, 1));
    host.setDate(QDate(2026, 6, 1));
    host.load();
    qint64 largest = 0;
    bool emptied = false;
    for (int i = 0; i < 12; ++i) {
        host.tick();
        const qint64 size = QFileInfo(host.directory() + "/bvp_log.txt").size();
        emptied = emptied || size < largest;
        largest = qMax(largest, size);
        QVERIFY(size <= maxLogSize);
    }
    host.unload();
    QVERIFY(emptied);
    const QByteArray text = host.log();
    QVERIFY(text.size() <= maxLogSize);
    // Emptied between whole lines: the file starts with a complete line of
    // the scan and ends with the closing line.
    QVERIFY(!text.startsWith(banner));
    const QByteArray first = text.left(text.indexOf('\n') + 1);
    QVERIFY2(QList<QByteArray>({"KBC in KR loop \n", "Still inside KBC loop - Buddy is valid...\n", "KF loop...\n",
                               "detected birthday field\n",
                               "bithday field is not null - further processing will occur \n", "got cur date \n",
                               "got KelvoField \n", "Contact is within selcted age \n",
                               "Checking if contact is in db ....\n",
                               "Theres no such Contact in DB, user will be notified according to selected options \n",
                               "Contact does not exist in DB \n", "Timer Event()....\n",
                               "Got Kelvo Roster and KAM instance.... \n",
                               "KAM - logged in account loop... \n"})
                 .contains(first),
             first.constData());
    QVERIFY(text.endsWith("Plugin ready for unload - LOGGING STOPPED. \n"));
}

void tst_Log::libraryUnloadClosesLogAndLeavesRoster()
{
    // The messenger unloads the library without unloadPlugin(): the plugin
    // object goes without a word and without touching the roster, and the
    // log, which outlives it, is closed with everything written so far.
    PluginFixture host(QDate(2026, 6, 1));
    host.set("chkb_bday", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    host.load();
    host.tick();
    host.clearCalls();
    host.unloadLibrary();
    QVERIFY(host.calls().isEmpty());
    QCOMPARE(host.roster(), QStringList{QString::fromUtf8("gg/1/1=Ania * DZIŚ MA URODZINY")});
    QVERIFY(host.log().endsWith("Contact added to DB, user will not be notified again today\n"));
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
