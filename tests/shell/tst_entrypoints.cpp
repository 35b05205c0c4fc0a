#include "pluginfixture.h"

#include <kelvoplugin.h>

#include <QtCore/QObject>
#include <QtTest/QtTest>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
// The system's loader itself, by-passing the stand-in's.
#if defined(Q_OS_WIN)
void *openLibrary(const char *path)
{
    return LoadLibraryA(path);
}
void *symbol(void *handle, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void *handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}
QByteArray loaderError()
{
    return QByteArray::number(quint32(GetLastError()));
}

// Windows' own words for a loader error, as the stand-in reports them.
QString systemText(DWORD code)
{
    wchar_t text[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, code, 0,
                                        text, sizeof text / sizeof *text, 0);
    return QString::fromWCharArray(text, int(length)).trimmed();
}
#else
void *openLibrary(const char *path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void *symbol(void *handle, const char *name)
{
    return dlsym(handle, name);
}
void closeLibrary(void *handle)
{
    dlclose(handle);
}
QByteArray loaderError()
{
    return dlerror();
}
#endif
} // namespace

// The library as the messenger meets it: through the system's loader and two
// plain-named functions.
class tst_EntryPoints : public QObject
{
    Q_OBJECT

private slots:
    void exportsPlainNames();
    void handleIsStableAndVersionIsThree();
    void libraryUnloadsCompletely();
    void loaderErrorsAreReported_data();
    void loaderErrorsAreReported();
};

void tst_EntryPoints::exportsPlainNames()
{
    void *handle = openLibrary(BONAVO_PLUGIN_PATH);
    QVERIFY2(handle, loaderError().constData());
    QVERIFY(symbol(handle, "get_api_version"));
    QVERIFY(symbol(handle, "get_plugin_handle"));
    // Nothing of the plugin's own class leaks out of the library.
    QVERIFY(!symbol(handle, "_ZN12BonavoPlugin10loadPluginEv"));
    closeLibrary(handle);
}

void tst_EntryPoints::handleIsStableAndVersionIsThree()
{
    void *handle = openLibrary(BONAVO_PLUGIN_PATH);
    QVERIFY2(handle, loaderError().constData());
    auto version = reinterpret_cast<int (*)()>(symbol(handle, "get_api_version"));
    auto pluginHandle = reinterpret_cast<KelvoPlugin *(*)()>(symbol(handle, "get_plugin_handle"));
    QVERIFY(version && pluginHandle);
    QCOMPARE(version(), 3);
    KelvoPlugin *first = pluginHandle();
    QVERIFY(first);
    QCOMPARE(pluginHandle(), first);
    first->loadPlugin();
    QCOMPARE(version(), 3);
    QCOMPARE(pluginHandle(), first);
    first->unloadPlugin();
    closeLibrary(handle);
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
#if defined(Q_OS_WIN)
    QTest::newRow("missing file") << "C:/nonexistent/bonavo.dll"
                                  << "C:/nonexistent/bonavo.dll: " + systemText(ERROR_MOD_NOT_FOUND);
    QTest::newRow("library without entry points")
        << QString(KELVO_DATA_PATH)
        << QString(KELVO_DATA_PATH) + ": get_api_version: " + systemText(ERROR_PROC_NOT_FOUND);
#else
    QTest::newRow("missing file") << "/nonexistent/libbonavo.so"
                                  << "/nonexistent/libbonavo.so: cannot open shared object file: No such file or directory";
    QTest::newRow("library without entry points") << QString(KELVO_DATA_PATH)
                                                   << QString(KELVO_DATA_PATH) + ": undefined symbol: get_api_version";
#endif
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
