// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "ownfile.h"
#include "ownfile_p.h"

#include <windows.h>
#include <wchar.h>

#include <string>

namespace Bonavo {
namespace Internal {

namespace {

bool wideNameOf(const char *name, std::wstring &wideName)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, 0, 0);
    if (length <= 1)
        return false;
    wideName.assign(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, &wideName[0], length);
    wideName.resize(size_t(length - 1));
    return true;
}

// Readers (someone looking at the log while the messenger runs) are let in,
// as QFile lets them in; writers are not: while the file is open here, no
// other opening for writing succeeds, and while another program has it open
// for writing, or holds it without sharing, this opening fails at once and
// the file is left alone.
HANDLE openAt(const std::wstring &name, DWORD disposition)
{
    return CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, 0, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, 0);
}

// Vista's; looked up so that the library still loads where it is missing
// (there, links to files do not exist either).
typedef DWORD(WINAPI *FinalPathFunction)(HANDLE, LPWSTR, DWORD, DWORD);

FinalPathFunction finalPathFunction()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return 0;
    // Through void (*)() so that the compiler does not take the conversion
    // of an untyped procedure address for a mistake.
    return reinterpret_cast<FinalPathFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
}

// The full path of the file or directory behind `handle`, every link on the
// way resolved; false when the system cannot tell.
bool finalPath(FinalPathFunction function, HANDLE handle, std::wstring &path)
{
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 2; ++attempt) {
        path.resize(size);
        const DWORD length = function(handle, &path[0], size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return false;
        if (length < size) {
            path.resize(length);
            return true;
        }
        size = length; // too small: the length asked for counts the NUL
    }
    return false;
}

// The final paths of the file behind `file` and of the current directory;
// false when the system cannot tell (before Vista, or on a file system
// that does not say).
bool finalPaths(HANDLE file, std::wstring &filePath, std::wstring &directoryPath)
{
    const FinalPathFunction function = finalPathFunction();
    if (!function)
        return false;
    const HANDLE directory = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, 0);
    const bool known = directory != INVALID_HANDLE_VALUE && finalPath(function, directory, directoryPath)
                       && finalPath(function, file, filePath);
    if (directory != INVALID_HANDLE_VALUE)
        CloseHandle(directory);
    return known;
}

} // namespace

bool openAtName(const char *name, NativeFile *file)
{
    std::wstring wideName;
    if (!wideNameOf(name, wideName))
        return false;
    // Opening what is there, and creating only where nothing is: a link that
    // leads nowhere (followed or not) is never made into a file.
    *file = openAt(wideName, OPEN_EXISTING);
    if (*file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
        *file = openAt(wideName, CREATE_NEW);
    return *file != INVALID_HANDLE_VALUE;
}

bool ownFileRules(const OpenedFileFacts &facts, const std::wstring &name)
{
    if (facts.type != FILE_TYPE_DISK)
        return false;
    // A link or junction opened as itself shows as a reparse point. Windows
    // itself refuses to write a read-only file; Wine run as root would open
    // it all the same.
    const DWORD refused = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
    if ((facts.attributes & refused) || facts.names > 1)
        return false;
    // Wine silently follows a Unix symbolic link, and only the path the file
    // was found at tells it apart from a file of its own. Where the system
    // cannot tell the paths, the other rules stand alone.
    if (!facts.pathsKnown)
        return true;
    std::wstring directoryPath = facts.directoryPath;
    if (directoryPath.empty() || directoryPath[directoryPath.size() - 1] != L'\\')
        directoryPath += L'\\';
    // The directory's part is spelled the same way in both; the name may
    // differ in case from how the file was once created, and names are
    // compared as Windows does, without case.
    const std::wstring &filePath = facts.filePath;
    return filePath.size() == directoryPath.size() + name.size()
           && filePath.compare(0, directoryPath.size(), directoryPath) == 0
           && _wcsicmp(filePath.c_str() + directoryPath.size(), name.c_str()) == 0;
}

bool isFileOfItsOwn(NativeFile file, const char *name)
{
    OpenedFileFacts facts;
    facts.type = GetFileType(file);
    // Nothing more is asked of what is not a disk file (a pipe, a device).
    std::wstring wideName;
    BY_HANDLE_FILE_INFORMATION information;
    if (facts.type != FILE_TYPE_DISK || !wideNameOf(name, wideName) || !GetFileInformationByHandle(file, &information))
        return false;
    facts.attributes = information.dwFileAttributes;
    facts.names = information.nNumberOfLinks;
    facts.pathsKnown = finalPaths(file, facts.filePath, facts.directoryPath);
    return ownFileRules(facts, wideName);
}

bool holdAsOnlyWriter(NativeFile)
{
    return true; // the share mode of the opening holds out other writers
}

bool emptyFile(NativeFile file)
{
    return SetEndOfFile(file) != 0;
}

void closeNativeFile(NativeFile file)
{
    CloseHandle(file);
}

bool writeOwnFile(NativeFile file, const char *data, unsigned long length)
{
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, length, &written, 0) || written == 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

bool restartOwnFile(NativeFile file)
{
    return SetFilePointer(file, 0, 0, FILE_BEGIN) == 0 && SetEndOfFile(file) != 0;
}

} // namespace Internal
} // namespace Bonavo
