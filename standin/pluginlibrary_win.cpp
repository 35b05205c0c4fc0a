// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginlibrary_p.h"

#include "clock.h"

#include <QtCore/QDir>

#include <windows.h>

namespace StandIn {
namespace Internal {

namespace {
// The system's text for the calling thread's last error, as Windows words
// it in the user's language, without its closing line end; a text that
// names its file ("%1 is not a valid Win32 application.") names path.
// Read as UTF-16, which a wchar_t holds on Windows, rather than by
// QString::fromWCharArray(): a Qt of the win32-msvc2008 mkspec takes
// wchar_t for unsigned short, the msvc32 build for the compiler's own type.
QString lastError(const QString &path)
{
    const DWORD code = GetLastError();
    wchar_t *text = 0;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        0, code, 0, reinterpret_cast<wchar_t *>(&text), 0, 0);
    QString message = length ? QString::fromUtf16(reinterpret_cast<const ushort *>(text), int(length)).trimmed()
                             : QString::fromLatin1("error %1").arg(code);
    LocalFree(text);
    return message.replace(QLatin1String("%1"), QDir::toNativeSeparators(path));
}

// Windows' wide-character form of path, for as long as native lives.
const wchar_t *wide(const QString &native)
{
    return reinterpret_cast<const wchar_t *>(native.utf16());
}
} // namespace

void *openLibrary(const QString &path, QString *error)
{
    // No "cannot find the DLL" box from the system: the caller reports it.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const QString native = QDir::toNativeSeparators(path);
    HMODULE module = LoadLibraryW(wide(native));
    if (!module)
        *error = path + QLatin1String(": ") + lastError(path);
    SetErrorMode(mode);
    // The plugin's own import of QDate::currentDate() is pointed at the
    // host's clock before any of its entry points runs; a library without
    // that import is still loaded, and Clock::isInEffect() says so.
    if (module)
        Clock::redirect(module);
    return module;
}

void *findSymbol(void *handle, const QString &path, const char *name, QString *error)
{
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), name);
    if (!symbol)
        *error = path + QLatin1String(": ") + QLatin1String(name) + QLatin1String(": ") + lastError(path);
    return reinterpret_cast<void *>(symbol);
}

void closeLibrary(void *handle)
{
    Clock::restore(handle);
    FreeLibrary(static_cast<HMODULE>(handle));
}

bool isLibraryResident(const QString &path)
{
    HMODULE module = 0;
    const QString native = QDir::toNativeSeparators(path);
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, wide(native), &module) && module;
}

} // namespace Internal
} // namespace StandIn
