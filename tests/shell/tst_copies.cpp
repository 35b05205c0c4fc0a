// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "projectversion.h"
#include "qtcompat.h"

#include <hostcontrol.h>
#include <pluginlibrary.h>

#include <kelvoprotocol.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopedPointer>
#include <QtTest/QtTest>

#include <cstdio>
#include <initializer_list>

namespace {

const char withoutApplicationArgument[] = "--without-application";
const char applicationGoesFirstArgument[] = "--application-goes-first";

// A second file of the plugin library, as a user who downloads a new
// version beside the old one has it ("bonavo (1).dll"), loaded by the same
// host as the fixture's.
class SecondCopy
{
public:
    SecondCopy()
    {
        const QFileInfo original(QString::fromUtf8(BONAVO_PLUGIN_PATH));
        m_path = m_dir.filePath(original.completeBaseName() + " (1)." + original.suffix());
        if (QFile::copy(original.filePath(), m_path) && m_library.load(m_path))
            StandIn::setPluginId(m_library.plugin(), "bonavo");
    }

    QString error() const { return m_library.isLoaded() ? QString() : m_path + ": " + m_library.errorString(); }
    KelvoPlugin *plugin() const { return m_library.plugin(); }
    void unloadLibrary() { m_library.unload(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    StandIn::PluginLibrary m_library;
};

// Both copies with the same settings, as the messenger keeps them by the
// plugin's name.
void setUpBirthday(PluginFixture &host, const SecondCopy &second)
{
    for (KelvoPlugin *plugin : {host.plugin(), second.plugin()}) {
        StandIn::setSetting(plugin, "chkb_grupa", true);
        StandIn::setSetting(plugin, "chkb_bday", true);
    }
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 8));
}

// What the plugins changed or told since the calls were last cleared, but
// for their connections.
QStringList deeds(const PluginFixture &host)
{
    QStringList result = host.events();
    result.removeAll("connect");
    return result;
}

QString answer(bool value)
{
    return value ? "true" : "false";
}

// What a copy does in the host and its log, in few words, for a child
// process without QCoreApplication: each step's result or outcome.
int withoutApplication()
{
    QStringList steps;
    {
        PluginFixture host;
        SecondCopy second;
        if (!host.isLoaded() || !second.error().isEmpty()) {
            std::fprintf(stderr, "%s%s\n", qPrintable(host.loadError()), qPrintable(second.error()));
            return 1;
        }
        setUpBirthday(host, second);
        steps << QString("first loads: %1").arg(answer(host.load()));
        steps << QString("second loads: %1").arg(answer(second.plugin()->loadPlugin()));
        StandIn::deliverTick(second.plugin());
        host.tick();
        steps << QString("notifications: %1").arg(host.calls("notify").size());
        host.unload();
        steps << QString("second loads after the first's unload: %1").arg(answer(second.plugin()->loadPlugin()));
        second.unloadLibrary();
        steps << QString("first loads after the second's library went: %1").arg(answer(host.load()));
        host.unload();
    }
    std::printf("%s\n", qPrintable(steps.join("; ")));
    return 0;
}

// A messenger that destroys its application object without "app_quitting"
// and then frees the library: the plugin object, going last, must not touch
// the application its mark was put on.
int applicationGoesFirst(int argc, char *argv[])
{
    QCoreApplication *application = new QCoreApplication(argc, argv);
    QStringList steps;
    {
        PluginFixture host;
        if (!host.isLoaded()) {
            std::fprintf(stderr, "%s\n", qPrintable(host.loadError()));
            return 1;
        }
        steps << QString("loads: %1").arg(answer(host.load()));
        host.tick();
        delete application;
        host.unloadLibrary();
        steps << "library freed";
    }
    std::printf("%s\n", qPrintable(steps.join("; ")));
    return 0;
}

// This program run again with the argument: what it printed, or what went
// wrong, with its standard error in errors.
QString runChild(const char *argument, QByteArray *errors)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList() << argument);
    if (!child.waitForFinished(60000))
        return "still running";
    *errors = child.readAllStandardError();
    if (child.exitStatus() != QProcess::NormalExit)
        return "crashed";
    if (child.exitCode() != 0)
        return QString("exit code %1").arg(child.exitCode());
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace

// Two copies of the library in one host: only one works at a time.
class tst_Copies : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyStaysIdle();
    void eitherLoadsOnceTheFirstIsGone_data();
    void eitherLoadsOnceTheFirstIsGone();
    void idleCopyConnectsNothing();
    void wishSentOnceAcrossCopies_data();
    void wishSentOnceAcrossCopies();
    void withoutApplicationObject();
    void applicationGoesBeforeThePlugin();
};

// The second copy's load leaves everything as the first one has it:
// nothing is told twice, marked twice or written into the first's log.
void tst_Copies::secondCopyStaysIdle()
{
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    SecondCopy second;
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
    QVERIFY(second.plugin() != host.plugin());
    setUpBirthday(host, second);
    QVERIFY(host.load());
    host.clearCalls();
    const QByteArray log = host.log();

    QCOMPARE(second.plugin()->loadPlugin(), false);
    QCOMPARE(host.events(), QStringList());
    QCOMPARE(host.log(), log);
    for (int i = 0; i < 3; ++i) {
        StandIn::deliverTick(second.plugin());
        host.tick();
    }
    QCOMPARE(host.events(), (QStringList() << "notify"
                                           << "rename"
                                           << "addCustom"));
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");

    // Its unload takes nothing off: the marks and entries are the first's.
    host.clearCalls();
    second.plugin()->unloadPlugin();
    QCOMPARE(host.events(), QStringList());
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
    QCOMPARE(StandIn::customs().size(), 1);
    const QStringList lines = host.logLines();
    QCOMPARE(lines.first(), QString(ProjectVersion::logStarted));
    QCOMPARE(lines.count(ProjectVersion::logStarted), 1);
    QVERIFY(!lines.contains("Unloading plugin started....\n"));

    host.unload();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
}

void tst_Copies::eitherLoadsOnceTheFirstIsGone_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("first unloaded") << "unload";
    QTest::newRow("messenger quitting") << "quit";
    QTest::newRow("first library freed without an unload") << "free";
}

void tst_Copies::eitherLoadsOnceTheFirstIsGone()
{
    QFETCH(QString, end);
    PluginFixture host;
    SecondCopy second;
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
    setUpBirthday(host, second);
    QVERIFY(host.load());
    QCOMPARE(second.plugin()->loadPlugin(), false);
    host.step(end);

    host.clearCalls();
    QCOMPARE(second.plugin()->loadPlugin(), true);
    StandIn::deliverTick(second.plugin());
    QCOMPARE(deeds(host), (QStringList() << "addGroup"
                                         << "addGroup"
                                         << "addGroup"
                                         << "notify"
                                         << "rename"
                                         << "addCustom"));
    QCOMPARE(host.logLines().first(), QString(ProjectVersion::logStarted));
    if (end != "free") {
        // Now the first one waits.
        host.clearCalls();
        QCOMPARE(host.load(), false);
        host.tick();
        QCOMPARE(host.events(), QStringList());
    }

    second.plugin()->unloadPlugin();
    QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania");
    QVERIFY(StandIn::customs().isEmpty());
    if (end != "free") {
        QVERIFY(host.load());
        host.tick();
        QCOMPARE(host.roster(), QStringList() << "gg/1/1=Ania * urodziny za 7 dni");
        host.unload();
    }
}

// A copy that once worked stays connected to "protocol_loaded"; while the
// other copy works, a protocol that comes up is connected by that one only.
void tst_Copies::idleCopyConnectsNothing()
{
    PluginFixture host;
    SecondCopy second;
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
    QVERIFY(second.plugin()->loadPlugin());
    second.plugin()->unloadPlugin();
    QVERIFY(host.load());
    host.clearCalls();
    KelvoProtocol *irc = StandIn::registerProtocol("irc");
    StandIn::emitSignal(StandIn::CoreId, "protocol_loaded",
                        QList<KelvoArg>() << KelvoArg(QString("irc")) << KelvoArg(irc));
    QCOMPARE(host.calls("connect").size(), 1);
    QCOMPARE(host.logLines().count("Singal handler - proto loaded is beeing processed ... \n"), 1);
    host.unload();
}

void tst_Copies::wishSentOnceAcrossCopies_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("first unloaded") << "unload";
    QTest::newRow("messenger quitting") << "quit";
    QTest::newRow("first library freed without an unload") << "free";
    // The messenger runs its events while the first one's wish goes out.
    QTest::newRow("first unloaded inside its send") << "unload inside the send";
}

// The wishes sent are the process's: the copy that works after another one
// does not send that one's wish again on the same day.
void tst_Copies::wishSentOnceAcrossCopies()
{
    QFETCH(QString, end);
    PluginFixture host;
    SecondCopy second;
    QVERIFY2(second.error().isEmpty(), qPrintable(second.error()));
    for (KelvoPlugin *plugin : {host.plugin(), second.plugin()})
        StandIn::setSetting(plugin, "auto_send_wish", true);
    host.addContact(host.addAccount("gg/1"), "1", "Ania", QDate(1990, 6, 1));
    QVERIFY(host.load());
    const bool inside = end == "unload inside the send";
    bool secondLoaded = false;
    const auto secondWorks = [&] {
        secondLoaded = second.plugin()->loadPlugin();
        for (int i = 0; i < 3; ++i)
            StandIn::deliverTick(second.plugin());
    };
    if (inside) {
        StandIn::Record::instance().runInside("sendMessage", [&] {
            host.unload();
            host.clearCalls();
            secondWorks();
        });
    }
    host.tick();
    if (!inside) {
        QCOMPARE(host.calls("sendMessage").size(), 1);
        host.step(end);
        host.clearCalls();
        secondWorks();
    }
    QVERIFY(secondLoaded);
    // Reminded again, as a reload reminds, but not wished again.
    QCOMPARE(host.calls("notify").size(), 1);
    QCOMPARE(host.calls("sendMessage").size(), 0);
    second.plugin()->unloadPlugin();

    // Nor by the first one, once it works again.
    if (end != "free") {
        host.clearCalls();
        QVERIFY(host.load());
        host.tick(3);
        QCOMPARE(host.calls("sendMessage").size(), 0);
        host.unload();
    }
}

// Without an application object the copies keep to one at a time as well.
void tst_Copies::withoutApplicationObject()
{
    QByteArray errors;
    const QString outcome = runChild(withoutApplicationArgument, &errors);
    QVERIFY2(outcome
                 == "first loads: true; second loads: false; notifications: 1; "
                    "second loads after the first's unload: true; "
                    "first loads after the second's library went: true",
             qPrintable(outcome + "\n" + QString::fromLocal8Bit(errors)));
}

void tst_Copies::applicationGoesBeforeThePlugin()
{
    QByteArray errors;
    const QString outcome = runChild(applicationGoesFirstArgument, &errors);
    QVERIFY2(outcome == "loads: true; library freed", qPrintable(outcome + "\n" + QString::fromLocal8Bit(errors)));
}

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], withoutApplicationArgument) == 0)
        return withoutApplication();
    if (argc == 2 && qstrcmp(argv[1], applicationGoesFirstArgument) == 0)
        return applicationGoesFirst(argc, argv);
    QCoreApplication app(argc, argv);
    tst_Copies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copies.moc"
