// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <qtcompat.h>

#include <QtCore/QXmlStreamReader>
#include <QtTest/QtTest>

#include <windows.h>

namespace {
// The manifest a DLL carries for the loader: resource 2 of type RT_MANIFEST
// (ISOLATIONAWARE_MANIFEST_RESOURCE_ID), as the loader of Windows XP and
// later reads it when the DLL is loaded. Empty when there is none.
QByteArray manifestOf(HMODULE module)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24));
    if (!found)
        return QByteArray();
    HGLOBAL loaded = LoadResource(module, found);
    const char *data = loaded ? static_cast<const char *>(LockResource(loaded)) : 0;
    return data ? QByteArray(data, int(SizeofResource(module, found))) : QByteArray();
}

// The attributes of every assembly the manifest depends on, one
// "name version processorArchitecture publicKeyToken type" line each.
QStringList dependencies(const QByteArray &manifest)
{
    QStringList found;
    QXmlStreamReader reader(manifest);
    bool inDependency = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("dependentAssembly"))
            inDependency = true;
        else if (reader.isEndElement() && reader.name() == QLatin1String("dependentAssembly"))
            inDependency = false;
        else if (inDependency && reader.isStartElement() && reader.name() == QLatin1String("assemblyIdentity")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            QStringList values;
            const char *const names[] = {"name", "version", "processorArchitecture", "publicKeyToken", "type"};
            for (int i = 0; i < 5; ++i)
                values << attributes.value(QLatin1String(names[i])).toString();
            found << values.join(" ");
        }
    }
    if (reader.hasError())
        found << QString("not XML: %1").arg(reader.errorString());
    return found;
}
} // namespace

// msvcr90.dll is a side-by-side assembly: Windows loads it for a DLL whose
// manifest names it, from the system's store, and refuses the DLL where its
// manifest does not (Wine loads its own msvcr90 either way, so only this
// test sees it). The assembly is the one Visual C++ 2008's linker names,
// whose later updates Windows' policy files redirect to.
class tst_Manifest : public QObject
{
    Q_OBJECT

private slots:
    void namesTheRuntimeAssembly();
};

void tst_Manifest::namesTheRuntimeAssembly()
{
    HMODULE module = LoadLibraryExA(BONAVO_PLUGIN_PATH, 0, LOAD_LIBRARY_AS_DATAFILE);
    QVERIFY2(module, qPrintable(QString::number(GetLastError())));
    const QByteArray manifest = manifestOf(module);
    FreeLibrary(module);
    QVERIFY2(!manifest.isEmpty(), "no manifest as resource 2 of type RT_MANIFEST");
    QCOMPARE(dependencies(manifest), QStringList() << "Microsoft.VC90.CRT 9.0.21022.8 x86 1fc8b3b9a1e18e3b win32");
}

QTEST_GUILESS_MAIN(tst_Manifest)
#include "tst_manifest.moc"
