#include "pluginfixture.h"

#include <kelvoplugin.h>

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtTest/QtTest>

#if defined(Q_OS_WIN)
#include <peimage.h>

#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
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

QStringList exportedNames(const QString &path)
{
    HMODULE module = LoadLibraryA(QFile::encodeName(path).constData());
    if (!module)
        return QStringList() << "cannot load: error " + QString::number(GetLastError());
    const QStringList names = PeImage::exportedNames(module);
    FreeLibrary(module);
    return names;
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

// The names a shared library offers to others: the defined, not local
// symbols of its dynamic symbol table, as a loader sees them.
template <typename Header, typename Section, typename Symbol>
QStringList dynamicSymbols(const QByteArray &image)
{
    QStringList names;
    const char *base = image.constData();
    const auto *header = reinterpret_cast<const Header *>(base);
    const auto *sections = reinterpret_cast<const Section *>(base + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char *strings = base + sections[sections[i].sh_link].sh_offset;
        const auto *symbols = reinterpret_cast<const Symbol *>(base + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Symbol);
        for (size_t n = 1; n < count; ++n) {
            if (symbols[n].st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbols[n].st_info) != STB_LOCAL)
                names << QString::fromLatin1(strings + symbols[n].st_name);
        }
    }
    names.sort();
    return names;
}

QStringList exportedNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList() << file.errorString();
    const QByteArray image = file.readAll();
    if (image.size() < EI_NIDENT || !image.startsWith(ELFMAG))
        return QStringList() << "not an ELF file";
    if (image[EI_CLASS] == ELFCLASS64)
        return dynamicSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
    return dynamicSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
}
#endif
} // namespace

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
    void *handle = openLibrary(BONAVO_PLUGIN_PATH);
    QVERIFY2(handle, loaderError().constData());
    QVERIFY(symbol(handle, "get_api_version"));
    QVERIFY(symbol(handle, "get_plugin_handle"));
    // Nothing of the plugin's own class leaks out of the library.
    QVERIFY(!symbol(handle, "_ZN12BonavoPlugin10loadPluginEv"));
    closeLibrary(handle);
}

// Whatever else the library offered would be bound by the next library the
// messenger loads that uses the same name, such as the inline parts of the
// host's own classes.
void tst_EntryPoints::exportsNothingButTheEntryPoints()
{
    QCOMPARE(exportedNames(BONAVO_PLUGIN_PATH).join(QString(" ")), QString("get_api_version get_plugin_handle"));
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
