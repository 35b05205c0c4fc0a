// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "ownfile.h"
#include "ownfile_p.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Bonavo {
namespace Internal {

bool openAtName(const char *name, NativeFile *file)
{
    // Without O_NONBLOCK a named pipe nobody reads would hold the opening.
    *file = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    return *file >= 0;
}

// A file whose mode gives no one the right to write it was made read-only
// by its owner, and stays as it is: the opening for writing does not tell,
// since it passes for root whatever the mode says.
bool isFileOfItsOwn(NativeFile file, const char *)
{
    struct stat status;
    return fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink <= 1
           && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

namespace {

// Whether any other descriptor is open on the file, in this process or
// another, locked or not (a program that writes it, an editor, a tail): a
// write lease is granted only while there is none. It is given back at once,
// since one held would have the system signal this process at every opening
// of the file by another. Should another open the file in between, the
// signal is one whose default is to be ignored, not SIGIO, which would end
// the messenger. Where the system cannot tell (a file system without leases,
// a file of another user), the answer is no.
bool openElsewhere(NativeFile file)
{
#if defined(F_SETLEASE) && defined(F_SETSIG)
    if (fcntl(file, F_SETSIG, SIGURG) != 0)
        return false;
    if (fcntl(file, F_SETLEASE, F_WRLCK) == 0) {
        fcntl(file, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK;
#else
    (void)file;
    return false;
#endif
}

} // namespace

// flock() rather than fcntl()'s locks: those belong to the process and go
// when any descriptor of the file in it closes, the messenger's own reading
// of the log included. A lock of flock() belongs to this open file, and a
// second opening, in this process or another, is refused it; it guards the
// log also where the lease cannot tell.
bool holdAsOnlyWriter(NativeFile file)
{
    if (openElsewhere(file))
        return false;
    if (flock(file, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A file system that has no such locks cannot tell: there the log is
    // written unguarded rather than not at all.
    return errno != EWOULDBLOCK && errno != EINTR;
}

bool emptyFile(NativeFile file)
{
    const int flags = fcntl(file, F_GETFL);
    return flags >= 0 && fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == 0 && ftruncate(file, 0) == 0;
}

void closeNativeFile(NativeFile file)
{
    ::close(file);
}

bool writeOwnFile(NativeFile file, const char *data, unsigned long length)
{
    while (length > 0) {
        const ssize_t written = ::write(file, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<unsigned long>(written);
    }
    return true;
}

bool restartOwnFile(NativeFile file)
{
    return ftruncate(file, 0) == 0 && lseek(file, 0, SEEK_SET) == 0;
}

} // namespace Internal
} // namespace Bonavo
