#include "pluginfixture.h"

#include <kelvoroster.h>

#include <QtTest/QtTest>

namespace {
QHash<QString, KelvoArg> noArgs()
{
    QHash<QString, KelvoArg> args;
    args.insert("", KelvoArg(0));
    return args;
}
} // namespace

// Taking the plugin's marks off the names and its entries out of the groups.
class tst_Restoration : public QObject
{
    Q_OBJECT

private slots:
    void marksComeOff_data();
    void marksComeOff();
    void loggedOutAccountsKeepTheirMarks();
    void refusedRenameIsHarmless();
    void pluginEntriesGoOthersStay();
    void emptyRosterLogsOnlyHeadings();
};

void tst_Restoration::marksComeOff_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<QStringList>("found");

    const QString f14 = "Found bdy14 modification .. clearing ...\n";
    const QString f7 = "Found bdy7 modofication.. clearing ... \n";
    const QString f0 = "Found bdy0 modification.. clearing ... \n";
    QTest::newRow("14-day mark") << "Ania * urodziny za 14 dni" << "Ania" << QStringList{f14};
    QTest::newRow("7-day mark") << "Ania * urodziny za 7 dni" << "Ania" << QStringList{f7};
    QTest::newRow("today mark") << QString::fromUtf8("Ania * DZIŚ MA URODZINY") << "Ania" << QStringList{f0};
    QTest::newRow("today mark, lower case") << QString::fromUtf8("Ania * dziś ma urodziny") << "Ania"
                                            << QStringList{f0};
    QTest::newRow("7-day mark, other capitals") << "Ania * URODZINY za 7 DNI" << "Ania" << QStringList{f7};
    QTest::newRow("same mark twice") << "Ania * urodziny za 7 dni * urodziny za 7 dni" << "Ania"
                                     << QStringList{f7};
    QTest::newRow("14-day and 7-day marks") << "Ania * urodziny za 14 dni * urodziny za 7 dni" << "Ania"
                                            << QStringList{f14, f7};
    QTest::newRow("all three kinds")
        << QString::fromUtf8("Ania * DZIŚ MA URODZINY * urodziny za 7 dni * urodziny za 14 dni") << "Ania"
        << QStringList{f14, f7, f0};
    QTest::newRow("inside the name") << "Ania * urodziny za 7 dni (praca)" << "Ania (praca)" << QStringList{f7};
    QTest::newRow("no mark") << "Ania" << "Ania" << QStringList();
    QTest::newRow("non-Latin name") << QString::fromUtf8("Аня * urodziny za 14 dni") << QString::fromUtf8("Аня")
                                    << QStringList{f14};
}

void tst_Restoration::marksComeOff()
{
    QFETCH(QString, display);
    QFETCH(QString, restored);
    QFETCH(QStringList, found);

    PluginFixture host;
    host.addContact(host.addAccount("gg/1"), "1", display);
    host.load();
    host.unload();
    QCOMPARE(host.roster(), QStringList{"gg/1/1=" + restored});
    QCOMPARE(host.calls("rename").size(), found.size());

    QStringList expected;
    for (const QString &line : found)
        expected << line << "Cleared.\n";
    const QStringList lines = host.logLines();
    const int entry = lines.indexOf("KB loop \n");
    QCOMPARE(lines.mid(entry + 1, expected.size() + 1), expected + QStringList{"ClearBDB()\n"});
}

void tst_Restoration::loggedOutAccountsKeepTheirMarks()
{
    PluginFixture host;
    KelvoAccountConnection *away = host.addAccount("gg/away", "gg", false);
    host.addContact(away, "1", "Ania * urodziny za 7 dni");
    host.load();
    host.unload();
    QVERIFY(host.calls("rename").isEmpty());
    // Its next restoration while logged in takes the mark off.
    away->setLoggedIn(true);
    host.load();
    host.unload();
    QCOMPARE(host.roster(), QStringList{"gg/away/1=Ania"});
}

void tst_Restoration::refusedRenameIsHarmless()
{
    PluginFixture host;
    StandIn::ContactSpec spec;
    spec.id = "1";
    spec.display = "Ania * urodziny za 7 dni";
    spec.renamable = false;
    spec.valid = false; // restored whether or not it is a usable contact
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.addContact(account, spec);
    host.addContact(account, "2", "Basia * urodziny za 14 dni");
    host.load();
    host.unload();
    const QList<StandIn::Call> renames = host.calls("rename");
    QCOMPARE(renames.size(), 2);
    QCOMPARE(renames.at(0).value("result").toBool(), false);
    QCOMPARE(renames.at(1).value("result").toBool(), true);
    QCOMPARE(host.roster(), (QStringList{"gg/1/1=Ania * urodziny za 7 dni", "gg/1/2=Basia"}));
}

void tst_Restoration::pluginEntriesGoOthersStay()
{
    PluginFixture host;
    KelvoRoster *roster = KelvoRoster::getInstance();
    roster->addCustom("Ania", "G14", "", "bonavo", noArgs(), "", "", "");
    roster->addCustom("Basia", "Friends", "", "other", noArgs(), "", "", "");
    roster->addCustom("Celina", "G7", "", "bonavo", noArgs(), "", "", "");
    roster->addCustom("Dorota", "Old group", "", "bonavo", noArgs(), "", "", "");
    host.clearCalls();
    host.load();
    host.unload();
    QStringList removed;
    for (const StandIn::Call &call : host.calls("removeCustom"))
        removed << call.value("display").toString() + "@" + call.value("group").toString();
    QCOMPARE(removed, (QStringList{"Ania@G14", "Celina@G7", "Dorota@Old group"}));
    QCOMPARE(StandIn::customs().size(), 1);
    QCOMPARE(StandIn::customs().first().getDisplay(), QString("Basia"));
    QCOMPARE(host.logLines().count("KBC loop by owner \n"), 3);
}

void tst_Restoration::emptyRosterLogsOnlyHeadings()
{
    PluginFixture host;
    host.load();
    host.unload();
    const QStringList lines = host.logLines();
    const int start = lines.indexOf("Unloading plugin started....\n");
    QCOMPARE(lines.mid(start + 1),
             (QStringList{"Clear_grupy()\n", "Clearing all changes made by plugin.... \n",
                          "Kelvo Roster Kelvo Account Manager..\n", "ClearBDB()\n",
                          "Plugin ready for unload - LOGGING STOPPED. \n"}));
}

QTEST_GUILESS_MAIN(tst_Restoration)
#include "tst_restoration.moc"
