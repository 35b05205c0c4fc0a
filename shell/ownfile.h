// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_OWNFILE_H
#define BONAVO_OWNFILE_H

// Plain C++ and the system's own interface, no Qt: a test cross-compiled for
// Windows runs it without a Qt for Windows.

namespace Bonavo {
namespace Internal {

#if defined(_WIN32)
typedef void *NativeFile; // a HANDLE
#else
typedef int NativeFile; // a descriptor
#endif

// Opens `name` in the current directory for writing and empties it, or
// creates it, but only when what is at that name is a file of its own: a
// regular disk file with no other name, reached without following a link.
// A symbolic link (live or dangling), a junction, a hard link, a directory,
// a pipe or a device is refused, and so is a file that cannot be written or
// that another program holds without sharing, and so is a file that another
// program, or another opening in this one, holds through this function (on
// Windows: that any program has open for writing); nothing is created or
// emptied anywhere else, and nothing waits. True with `*file` the system's
// own handle or descriptor, open for writing at the start of the emptied
// file; false, with nothing left open, when refused. While it is open, no
// other call of this function gets the file.
//
// The file is written through the system's own calls, by writeOwnFile():
// nothing of a C runtime (a descriptor of its, a FILE) goes between the
// plugin and QtCore or the messenger, whose C runtime may be another one.
bool openOwnFile(const char *name, NativeFile *file);

// Writes the `length` bytes at `data` where the file stands, all of them;
// false when the system took fewer.
bool writeOwnFile(NativeFile file, const char *data, unsigned long length);

// Empties the file; the next write goes to its start.
bool restartOwnFile(NativeFile file);

// Closes a file that openOwnFile() opened, and lets it go.
void closeOwnFile(NativeFile file);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_OWNFILE_H
