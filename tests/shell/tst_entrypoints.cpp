// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "systemloader.h"

#include <kelvoplugin.h>

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtTest/QtTest>

// The library as the messenger meets it: through the system's loader and two
// plain-named functions.
class tst_EntryPoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsPlainNames();
    void exportsNothingButTheEntryPoints();
    void handleIsStableAndVersionIsThree();
    void libraryUnloadsCompletely();
    void loaderErrorsAreReported_data();
    void loaderErrorsAreReported();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};

// The cases that load the library without a fixture have it write its log
// in the current directory: a temporary one, not the build tree.
void tst_EntryPoints::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void tst_EntryPoints::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void tst_EntryPoints::exportsPlainNames()
{
    void *handle = SystemLoader::open(BONAVO_PLUGIN_PATH);
    QVERIFY2(handle, SystemLoader::lastError().constData());
    QVERIFY(SystemLoader::symbol(handle, "get_api_version"));
    QVERIFY(SystemLoader::symbol(handle, "get_plugin_handle"));
    // Nothing of the plugin's own class leaks out of the library.
    QVERIFY(!SystemLoader::symbol(handle, "_ZN12BonavoPlugin10loadPluginEv"));
    SystemLoader::close(handle);
}

// Whatever else the library offered would be bound by the next library the
// messenger loads that uses the same name, such as the inline parts of the
// host's own classes.
void tst_EntryPoints::exportsNothingButTheEntryPoints()
{
    QCOMPARE(SystemLoader::exportedNames(BONAVO_PLUGIN_PATH).join(QString(" ")),
             QString("get_api_version get_plugin_handle"));
}

void tst_EntryPoints::handleIsStableAndVersionIsThree()
{
    void *handle = SystemLoader::open(BONAVO_PLUGIN_PATH);
    QVERIFY2(handle, SystemLoader::lastError().constData());
    auto version = reinterpret_cast<int (*)()>(SystemLoader::symbol(handle, "get_api_version"));
    auto pluginHandle = reinterpret_cast<KelvoPlugin *(*)()>(SystemLoader::symbol(handle, "get_plugin_handle"));
    QVERIFY(version && pluginHandle);
    QCOMPARE(version(), 3);
    KelvoPlugin *first = pluginHandle();
    QVERIFY(first);
    QCOMPARE(pluginHandle(), first);
    first->loadPlugin();
    QCOMPARE(version(), 3);
    QCOMPARE(pluginHandle(), first);
    first->unloadPlugin();
    SystemLoader::close(handle);
}

void tst_EntryPoints::libraryUnloadsCompletely()
{
    {
        PluginFixture host;
        QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
        QVERIFY(StandIn::PluginLibrary::isResident(BONAVO_PLUGIN_PATH));
    }
    // Each test starts from a fresh library: its static objects really go.
    QVERIFY(!StandIn::PluginLibrary::isResident(BONAVO_PLUGIN_PATH));
}

void tst_EntryPoints::loaderErrorsAreReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const QString missing = SystemLoader::missingLibraryPath();
    QTest::newRow("missing file") << missing << missing + ": " + SystemLoader::missingLibraryText();
    QTest::newRow("library without entry points")
        << QString(KELVO_DATA_PATH)
        << QString(KELVO_DATA_PATH) + ": " + SystemLoader::missingSymbolText("get_api_version");
}

void tst_EntryPoints::loaderErrorsAreReported()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    StandIn::PluginLibrary library;
    QVERIFY(!library.load(path));
    QCOMPARE(library.errorString(), error);
    QVERIFY(!library.isLoaded());
    QVERIFY(!library.plugin());
}

QTEST_GUILESS_MAIN(tst_EntryPoints)
#include "tst_entrypoints.moc"
