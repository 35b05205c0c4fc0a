// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "nametrap.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <windows.h>

namespace {
const char fifoNobodyReading[] = "named pipe, nobody reading";

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Wine returns success from CreateSymbolicLinkW() and makes nothing, and a
// Windows program cannot make a Unix named pipe; yet either in the folder
// is as real a trap under Wine: Wine follows a Unix symbolic link and shows
// what it leads to, and opens a named pipe as a pipe. Wine runs a Unix
// program when asked to, so ln(1) and mkfifo(1) make them.
bool isWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != 0;
}

// Under Wine, the Unix name of a Windows path; empty when there is none.
QByteArray unixPath(const QString &path)
{
    typedef char *(CDECL * UnixFileName)(LPCWSTR);
    const UnixFileName unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        return QByteArray();
    const QString native = QDir::toNativeSeparators(path);
    char *name = unixFileName(wide(native));
    const QByteArray result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a Unix program with the Unix names of the paths as its arguments.
// Wine neither waits for it nor hands on its exit status: it is done when
// something shows at name.
bool runUnix(const QByteArray &program, const QStringList &paths, const QString &name, QByteArray *why)
{
    QByteArray command = program;
    for (int i = 0; i < paths.size(); ++i)
        command.append(" \"").append(unixPath(paths.at(i))).append('"');
    *why = command;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(0, command.data(), 0, 0, FALSE, 0, 0, 0, &startup, &process)) {
        why->append(": error ").append(QByteArray::number(quint32(GetLastError())));
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A bound that only catches a program that never comes to it.
    for (int i = 0; i < 600 && kindAt(name) == NothingThere; ++i)
        Sleep(50);
    if (kindAt(name) == NothingThere) {
        why->append(": nothing showed");
        return false;
    }
    return true;
}

// A dangling link shows nothing, so it is made to a target that exists for
// a while.
bool makeUnixSymbolicLink(const QString &target, const QString &name, QByteArray *why)
{
    const bool dangling = !QFile::exists(target);
    if (dangling) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            *why = "cannot make the link's target for a while";
            return false;
        }
    }
    const bool made = runUnix("/bin/ln -s", QStringList() << target << name, name, why);
    if (dangling)
        QFile::remove(target);
    return made;
}
} // namespace

// As the folder lists it: Wine returns an error from GetFileAttributesW()
// on a Unix named pipe. A link is a reparse point, and the attributes are
// the link's.
NameKind kindAt(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(wide(native), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return NothingThere;
    FindClose(search);
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return SymbolicLink;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Directory : RegularFile;
}

LinkResult makeLink(const QString &target, const QString &name, bool hard, NameKind *shown, QByteArray *why)
{
    const QString nativeTarget = QDir::toNativeSeparators(target);
    const QString nativeName = QDir::toNativeSeparators(name);
    const BOOL made = hard ? CreateHardLinkW(wide(nativeName), wide(nativeTarget), 0)
                           : CreateSymbolicLinkW(wide(nativeName), wide(nativeTarget),
                                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    *why = "error " + QByteArray::number(quint32(GetLastError()));
    *shown = hard ? RegularFile : SymbolicLink;
    if (hard || kindAt(name) == SymbolicLink)
        return made ? LinkMade : LinkFailed;
    // A symbolic link takes a right (or developer mode) on Windows, and
    // whoever lacks it cannot lay this trap either.
    if (!isWine())
        return LinkNotAllowed;
    // Wine shows what the Unix link leads to.
    *shown = QFile::exists(target) ? RegularFile : NothingThere;
    return makeUnixSymbolicLink(target, name, why) ? LinkMade : LinkFailed;
}

struct NameTrap::Private
{
};

NameTrap::NameTrap() : d(new Private) {}

NameTrap::~NameTrap()
{
    delete d;
}

// Windows keeps its named pipes out of the file system (\\.\pipe\), and
// nothing but a file or a directory can be made at a name there; under Wine
// a Unix one can be.
QStringList NameTrap::kinds()
{
    QStringList result;
    if (isWine())
        result << fifoNobodyReading;
    return result;
}

bool NameTrap::lay(const QString &kind, const QString &name, QByteArray *why)
{
    if (kind == fifoNobodyReading)
        return runUnix("/usr/bin/mkfifo", QStringList() << name, name, why);
    *why = "no such kind here: " + kind.toLocal8Bit();
    return false;
}

qint64 NameTrap::readAtTheOtherEnd()
{
    return 0;
}
