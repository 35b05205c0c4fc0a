// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// The log's own-file check on Windows, without Qt: what may stand at the
// log's name, and what openOwnFile() must do with it. Built with MinGW and
// run under Wine by scripts/run-windows-check.sh (or ctest in a Windows
// build); scripts/lay-out-ownfile-rows.sh lays out first, from the Linux
// side, what Wine cannot make itself (symbolic links and a named pipe, as
// Wine shows them). Without that layout those rows are skipped. What Wine
// cannot make at all, a reparse point, goes to the own-file rules as facts.
//
// Usage: tst_ownfile [WORK-FOLDER]. Each row gets a folder of its own there
// (the layout's rows find theirs ready), made the current directory while
// the row runs. The last line counts the rows: "N passed, M failed, K skipped".
// The rows of a second messenger run the program again as that messenger:
// tst_ownfile --hold FOLDER opens the log in FOLDER, writes a line, reports
// on its standard output and, once its standard input ends, writes another
// line and closes the log.

#include "ownfile.h"
#include "ownfile_p.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using Bonavo::Internal::closeOwnFile;
using Bonavo::Internal::NativeFile;
using Bonavo::Internal::OpenedFileFacts;
using Bonavo::Internal::openOwnFile;
using Bonavo::Internal::ownFileRules;
using Bonavo::Internal::writeOwnFile;

namespace {

const char logName[] = "bvp_log.txt";
const wchar_t wideLogName[] = L"bvp_log.txt";
const std::string userNotes = "the user's own notes\n";
const std::string earlierLog = "Bonavo Plugin " BONAVO_PROJECT_VERSION " - LOGGING STARTED \r\n";
const std::string holderLines[] = {"Timer Event()....\r\n", "App Quiting - LOGGING STOPPED.\r\n"};

bool writeAll(NativeFile file, const std::string &text)
{
    return writeOwnFile(file, text.data(), static_cast<unsigned long>(text.size()));
}

// The other messenger's side of the rows that hold the log from a second
// process.
int holdLog(const wchar_t *folder)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    NativeFile file = 0;
    const bool held = SetCurrentDirectoryW(folder) && openOwnFile(logName, &file) && writeAll(file, holderLines[0]);
    const char report = held ? 'y' : 'n';
    DWORD count = 0;
    WriteFile(output, &report, 1, &count, 0);
    if (!held)
        return 2;
    char byte;
    while (ReadFile(input, &byte, 1, &count, 0) && count > 0) {}
    const bool written = writeAll(file, holderLines[1]);
    closeOwnFile(file);
    return written ? 0 : 3;
}

// This program run again with --hold: the other messenger, its standard
// input and output piped to this one.
class Holder
{
public:
    Holder() : m_process(0), m_input(0), m_output(0) {}
    ~Holder()
    {
        if (m_process) {
            TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        release();
        if (m_output)
            CloseHandle(m_output);
    }

    // Starts it in `folder`; true once it reports the log held.
    bool start(const std::wstring &folder)
    {
        wchar_t program[MAX_PATH + 1];
        const DWORD length = GetModuleFileNameW(0, program, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH)
            return false;
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, 0, TRUE};
        HANDLE childInput = 0;
        HANDLE childOutput = 0;
        if (!CreatePipe(&childInput, &m_input, &inherited, 0))
            return false;
        if (!CreatePipe(&m_output, &childOutput, &inherited, 0)) {
            CloseHandle(childInput);
            return false;
        }
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        std::wstring command = L"\"" + std::wstring(program, length) + L"\" --hold \"" + folder + L"\"";
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process;
        const BOOL started = CreateProcessW(0, &command[0], 0, 0, TRUE, 0, 0, 0, &startup, &process);
        CloseHandle(childInput);
        CloseHandle(childOutput);
        if (!started)
            return false;
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        char report = 0;
        DWORD count = 0;
        return ReadFile(m_output, &report, 1, &count, 0) && count == 1 && report == 'y';
    }

    // Ends it without warning, as Task Manager does.
    bool kill() { return TerminateProcess(m_process, 1) && WaitForSingleObject(m_process, 60000) == WAIT_OBJECT_0; }

    // Lets it write its last line and close the log; true when it did.
    bool finish()
    {
        release();
        DWORD status = 1;
        return WaitForSingleObject(m_process, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(m_process, &status)
               && status == 0;
    }

private:
    void release()
    {
        if (m_input)
            CloseHandle(m_input);
        m_input = 0;
    }

    HANDLE m_process;
    HANDLE m_input;
    HANDLE m_output;
};

bool writeFile(const wchar_t *name, const std::string &content)
{
    const HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), DWORD(content.size()), &written, 0) && written == content.size();
    CloseHandle(file);
    return ok;
}

// What a name shows, read without waiting on anything that is not a file.
struct Entry
{
    DWORD attributes;
    std::string content;

    bool operator==(const Entry &other) const { return attributes == other.attributes && content == other.content; }
};

Entry entryAt(const wchar_t *name)
{
    Entry entry = {GetFileAttributesW(name), std::string()};
    if (entry.attributes == INVALID_FILE_ATTRIBUTES || (entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
        return entry;
    const HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                                    OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE)
        return entry;
    if (GetFileType(file) == FILE_TYPE_DISK) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, 0) && got > 0)
            entry.content.append(buffer, got);
    } else {
        entry.content = "(not a disk file)";
    }
    CloseHandle(file);
    return entry;
}

// The names a row may touch: the log's, and the user's file beside it.
const wchar_t *const watchedNames[] = {wideLogName, L"notes.txt"};
const int watchedCount = 2;

std::string describe(const Entry &entry)
{
    if (entry.attributes == INVALID_FILE_ATTRIBUTES)
        return "nothing";
    char attributes[32];
    std::snprintf(attributes, sizeof attributes, "attributes %#lx", entry.attributes);
    return std::string(attributes) + ", \"" + entry.content + "\"";
}

std::string narrow(const wchar_t *text)
{
    std::string result;
    for (; *text; ++text)
        result += *text < 128 ? char(*text) : '?';
    return result;
}

bool nothing()
{
    return true;
}
bool earlierRunsLog()
{
    return writeFile(wideLogName, earlierLog);
}
bool readOnlyLog()
{
    return writeFile(wideLogName, earlierLog) && SetFileAttributesW(wideLogName, FILE_ATTRIBUTE_READONLY);
}
bool hardLinkToNotes()
{
    return writeFile(L"notes.txt", userNotes) && CreateHardLinkW(wideLogName, L"notes.txt", 0);
}
bool directory()
{
    return CreateDirectoryW(wideLogName, 0);
}
// As another program may once have made it: the name Windows keeps is
// the one it was made with.
bool logInAnotherCase()
{
    return writeFile(L"BVP_LOG.TXT", earlierLog);
}

typedef bool (*Setup)();

struct Row
{
    const char *name;
    // Lays out the row in its folder; none for a row laid out from the Linux
    // side, whose folder (under the same name) is found ready.
    Setup setup;
    const wchar_t *folder;
    // How another program holds the log while the row opens it: a reader,
    // with or without sharing, or another messenger, alive or killed.
    enum { NotHeld, HeldShared, HeldUnshared, HeldByMessenger, HeldByKilledMessenger } hold;
    bool opened;
};

const Row rows[] = {
    {"nothing at the name", nothing, L"none", Row::NotHeld, true},
    {"the log of an earlier run", earlierRunsLog, L"earlier", Row::NotHeld, true},
    {"the log made in another case", logInAnotherCase, L"another-case", Row::NotHeld, true},
    {"the log open in a reader that shares it", earlierRunsLog, L"held-shared", Row::HeldShared, true},
    {"the log held open without sharing", earlierRunsLog, L"held-unshared", Row::HeldUnshared, false},
    {"the log of another messenger in the folder", earlierRunsLog, L"held-by-messenger", Row::HeldByMessenger, false},
    {"the log of a killed messenger", earlierRunsLog, L"held-by-killed", Row::HeldByKilledMessenger, true},
    {"read-only file", readOnlyLog, L"read-only", Row::NotHeld, false},
    {"hard link to the user's file", hardLinkToNotes, L"hard-link", Row::NotHeld, false},
    {"directory", directory, L"directory", Row::NotHeld, false},
    {"symbolic link to the user's file", 0, L"symlink", Row::NotHeld, false},
    {"dangling symbolic link", 0, L"dangling-symlink", Row::NotHeld, false},
    {"symbolic link to a log elsewhere", 0, L"symlink-to-log", Row::NotHeld, false},
    {"symbolic link to a directory", 0, L"symlink-to-directory", Row::NotHeld, false},
    {"named pipe, nobody reading", 0, L"fifo", Row::NotHeld, false},
    {"the log in a folder reached through a symbolic link", 0, L"through-symlink", Row::NotHeld, true},
};

std::string runRow(const Row &row, const std::wstring &work)
{
    const std::wstring folder = work + L"\\" + row.folder;
    if (row.setup && !CreateDirectoryW(folder.c_str(), 0))
        return "cannot make the row's folder (left from an earlier run?)";
    if (!SetCurrentDirectoryW(folder.c_str()))
        return "no folder " + narrow(folder.c_str());
    if (row.setup && !row.setup())
        return "setting up failed";

    // Taken before a reader holds the log without sharing, which keeps it
    // from being read.
    std::vector<Entry> before;
    for (int i = 0; i < watchedCount; ++i)
        before.push_back(entryAt(watchedNames[i]));

    HANDLE held = INVALID_HANDLE_VALUE;
    Holder holder;
    if (row.hold == Row::HeldByMessenger || row.hold == Row::HeldByKilledMessenger) {
        if (!holder.start(folder))
            return "the other messenger could not open the log";
        if (row.hold == Row::HeldByKilledMessenger && !holder.kill())
            return "the other messenger could not be ended";
        before[0] = entryAt(wideLogName); // as the other messenger left it
    } else if (row.hold != Row::NotHeld) {
        const DWORD sharing = row.hold == Row::HeldShared ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
        held = CreateFileW(wideLogName, GENERIC_READ, sharing, 0, OPEN_EXISTING, 0, 0);
        if (held == INVALID_HANDLE_VALUE)
            return "cannot hold the log open";
    }
    NativeFile file = 0;
    const bool opened = openOwnFile(logName, &file);
    std::string failure;
    if (opened != row.opened) {
        failure = row.opened ? "refused" : "opened";
    } else if (opened) {
        // Emptied, and what is written lands in it as written.
        const std::string line = "Signals connected \r\n";
        if (!writeAll(file, line))
            failure = "write failed";
        closeOwnFile(file);
        const Entry log = entryAt(wideLogName);
        if (failure.empty() && log.content != line)
            failure = "the log holds " + describe(log);
    }
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    // Nothing else changed: the user's file, and what stood at the name of
    // a refused log (a link leading nowhere still leads nowhere).
    for (int i = 0; i < watchedCount && failure.empty(); ++i) {
        if (i == 0 && row.opened)
            continue;
        const Entry after = entryAt(watchedNames[i]);
        if (!(after == before[i]))
            failure = narrow(watchedNames[i]) + " was " + describe(before[i]) + ", now " + describe(after);
    }
    // The other messenger's log goes on whole where it left off.
    if (failure.empty() && row.hold == Row::HeldByMessenger) {
        if (!holder.finish())
            failure = "the other messenger could not finish its log";
        else if (entryAt(wideLogName).content != holderLines[0] + holderLines[1])
            failure = "the other messenger's log holds " + describe(entryAt(wideLogName));
    }
    SetFileAttributesW(wideLogName, FILE_ATTRIBUTE_NORMAL);
    return failure;
}

// The own-file rules on what Windows would tell of an opened file, for what
// Wine cannot make: a symbolic link or a junction opened as itself (a
// reparse point), and the paths a link on real Windows resolves to.
struct FactsRow
{
    const char *name;
    DWORD type;
    DWORD attributes;
    DWORD names;
    bool pathsKnown;
    const wchar_t *filePath;
    const wchar_t *directoryPath;
    bool own;
};

const DWORD plainFile = FILE_ATTRIBUTE_ARCHIVE;
const wchar_t messengerFolder[] = L"C:\\Program Files\\Kelvo";
const wchar_t logInFolder[] = L"C:\\Program Files\\Kelvo\\bvp_log.txt";

const FactsRow factsRows[] = {
    {"a file of its own", FILE_TYPE_DISK, plainFile, 1, true, logInFolder, messengerFolder, true},
    {"the name in another case", FILE_TYPE_DISK, plainFile, 1, true, L"C:\\Program Files\\Kelvo\\BVP_LOG.TXT",
     messengerFolder, true},
    {"the folder given with its backslash", FILE_TYPE_DISK, plainFile, 1, true, logInFolder,
     L"C:\\Program Files\\Kelvo\\", true},
    {"paths the system cannot tell", FILE_TYPE_DISK, plainFile, 1, false, L"", L"", true},
    {"symbolic link opened as itself", FILE_TYPE_DISK, plainFile | FILE_ATTRIBUTE_REPARSE_POINT, 1, true, logInFolder,
     messengerFolder, false},
    {"symbolic link opened as itself, paths not told", FILE_TYPE_DISK, plainFile | FILE_ATTRIBUTE_REPARSE_POINT, 1,
     false, L"", L"", false},
    {"junction opened as itself", FILE_TYPE_DISK, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 1, true,
     logInFolder, messengerFolder, false},
    {"a link followed to the user's file", FILE_TYPE_DISK, plainFile, 1, true, L"C:\\Users\\ala\\Documents\\notes.txt",
     messengerFolder, false},
    {"a link followed to a log in another folder", FILE_TYPE_DISK, plainFile, 1, true,
     L"C:\\Program Files\\Other\\bvp_log.txt", messengerFolder, false},
    {"a longer name beginning with the log's", FILE_TYPE_DISK, plainFile, 1, true,
     L"C:\\Program Files\\Kelvo\\bvp_log.txt.old", messengerFolder, false},
    {"a second name", FILE_TYPE_DISK, plainFile, 2, true, logInFolder, messengerFolder, false},
    {"read-only", FILE_TYPE_DISK, plainFile | FILE_ATTRIBUTE_READONLY, 1, true, logInFolder, messengerFolder, false},
    {"a pipe", FILE_TYPE_PIPE, 0, 1, true, logInFolder, messengerFolder, false},
};

std::string judge(const FactsRow &row)
{
    OpenedFileFacts facts;
    facts.type = row.type;
    facts.attributes = row.attributes;
    facts.names = row.names;
    facts.pathsKnown = row.pathsKnown;
    facts.filePath = row.filePath;
    facts.directoryPath = row.directoryPath;
    if (ownFileRules(facts, wideLogName) == row.own)
        return std::string();
    return row.own ? "refused" : "taken for the plugin's own file";
}

std::wstring defaultWorkFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    wchar_t unique[32];
    std::swprintf(unique, 32, L"tst_ownfile-%lu", GetCurrentProcessId());
    const std::wstring folder = std::wstring(temp, length) + unique;
    CreateDirectoryW(folder.c_str(), 0);
    return folder;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--hold")
        return holdLog(argv[2]);
    const std::wstring work = argc > 1 ? std::wstring(argv[1]) : defaultWorkFolder();
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const Row &row : rows) {
        const std::wstring folder = work + L"\\" + row.folder;
        if (!row.setup && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::printf("SKIP   : tst_OwnFile::openOwnFile(%s) laid out from the Linux side only\n", row.name);
            ++skipped;
            continue;
        }
        const std::string failure = runRow(row, work);
        if (failure.empty()) {
            std::printf("PASS   : tst_OwnFile::openOwnFile(%s)\n", row.name);
            ++passed;
        } else {
            std::printf("FAIL!  : tst_OwnFile::openOwnFile(%s) %s\n", row.name, failure.c_str());
            ++failed;
        }
    }
    for (const FactsRow &row : factsRows) {
        const std::string failure = judge(row);
        if (failure.empty()) {
            std::printf("PASS   : tst_OwnFile::ownFileRules(%s)\n", row.name);
            ++passed;
        } else {
            std::printf("FAIL!  : tst_OwnFile::ownFileRules(%s) %s\n", row.name, failure.c_str());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}
