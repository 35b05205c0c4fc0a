// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "systemloader.h"

#include "peimage.h"

#include <QtCore/QFile>

#include <windows.h>

namespace {
// Windows' own words for a loader error, as the stand-in reports them.
QString systemText(DWORD code)
{
    wchar_t text[512];
    // No arguments are passed, so placeholders in the message must be left as they are. If no text
    // is found the length is 0 and the result is empty.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, code, 0, text,
                                        sizeof text / sizeof *text, 0);
    // Windows ends these messages with a line break, which trimmed() takes off.
    return QString::fromUtf16(reinterpret_cast<const ushort *>(text), int(length)).trimmed();
}
} // namespace

void *SystemLoader::open(const char *path)
{
    return LoadLibraryA(path);
}

void *SystemLoader::symbol(void *handle, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void SystemLoader::close(void *handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

QByteArray SystemLoader::lastError()
{
    // The error as a decimal number, such as 126 for ERROR_MOD_NOT_FOUND. Ask right after the
    // failure, since another Windows call may overwrite it.
    return QByteArray::number(quint32(GetLastError()));
}

QStringList SystemLoader::exportedNames(const QString &path)
{
    // The export table is read from the mapped module, so the DLL is really loaded and its startup
    // code runs. The names are copied into the list before FreeLibrary() takes the mapping away.
    HMODULE module = LoadLibraryA(QFile::encodeName(path).constData());
    if (!module)
        return QStringList() << "cannot load: error " + QString::number(GetLastError());
    const QStringList names = PeImage::exportedNames(module);
    FreeLibrary(module);
    return names;
}

QString SystemLoader::missingLibraryPath()
{
    return "C:/nonexistent/bonavo.dll";
}

QString SystemLoader::missingLibraryText()
{
    return systemText(ERROR_MOD_NOT_FOUND);
}

QString SystemLoader::missingSymbolText(const QString &name)
{
    return name + ": " + systemText(ERROR_PROC_NOT_FOUND);
}
