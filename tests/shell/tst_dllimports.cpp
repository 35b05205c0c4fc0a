// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <peimage.h>
#include <qtcompat.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include <windows.h>

namespace {
QString directoryOf(HMODULE module)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return QFileInfo(QString::fromUtf16(reinterpret_cast<const ushort *>(path), int(length))).absolutePath();
}

QString systemDirectory(UINT(WINAPI *query)(LPWSTR, UINT))
{
    wchar_t path[MAX_PATH];
    const UINT length = query(path, MAX_PATH);
    return length
               ? QFileInfo(QString::fromUtf16(reinterpret_cast<const ushort *>(path), int(length))).absoluteFilePath()
               : QString();
}

// A DLL of Windows itself: loaded from the system's own directory (the
// 32-bit one too, for a 32-bit program on 64-bit Windows).
bool isWindowsOwn(const QString &name)
{
    HMODULE module = GetModuleHandleW(reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!module)
        return false;
    const QString directory = directoryOf(module);
    const QString system = systemDirectory(&GetSystemDirectoryW);
    const QString wow64 = systemDirectory(&GetSystemWow64DirectoryW);
    return directory.compare(system, Qt::CaseInsensitive) == 0
           || (!wow64.isEmpty() && directory.compare(wow64, Qt::CaseInsensitive) == 0);
}
} // namespace

// The DLL a user copies beside the messenger finds everything it needs
// there: QtCore, the messenger's three libraries and Windows' own DLLs.
// MinGW's runtimes are linked into it; a DLL built in MSVC's ABI takes the
// C runtime that MSVC's programs have, and that one only
// (BONAVO_C_RUNTIME_DLL).
class tst_DllImports : public QObject
{
    Q_OBJECT

private slots:
    void importsOnlyQtTheHostAndWindows();
};

void tst_DllImports::importsOnlyQtTheHostAndWindows()
{
    HMODULE module = LoadLibraryA(BONAVO_PLUGIN_PATH);
    QVERIFY2(module, qPrintable(QString::number(GetLastError())));
    const QStringList host = QStringList() << KELVO_DATA_NAME << KELVO_PLUGIN_NAME << KELVO_ROSTER_NAME;
#ifdef BONAVO_C_RUNTIME_DLL
    const QString runtime = BONAVO_C_RUNTIME_DLL;
#else
    const QString runtime;
#endif
    const QStringList imports = PeImage::importedLibraries(module);
    QStringList others;
    for (int i = 0; i < imports.size(); ++i) {
        const QString &name = imports.at(i);
        if (name.compare("QtCore4.dll", Qt::CaseInsensitive) == 0 || host.contains(name, Qt::CaseInsensitive)
            || name.compare(runtime, Qt::CaseInsensitive) == 0 || isWindowsOwn(name))
            continue;
        others << name;
    }
    FreeLibrary(module);
    QVERIFY2(imports.contains("QtCore4.dll", Qt::CaseInsensitive), qPrintable(imports.join(" ")));
    if (!runtime.isEmpty())
        QVERIFY2(imports.contains(runtime, Qt::CaseInsensitive), qPrintable(imports.join(" ")));
    QCOMPARE(others.join(" "), QString());
}

QTEST_GUILESS_MAIN(tst_DllImports)
#include "tst_dllimports.moc"
