#ifndef BONAVO_OWNFILE_H
#define BONAVO_OWNFILE_H

// Plain C++ and the system's own interface, no Qt: a test cross-compiled for
// Windows runs it without a Qt for Windows.

namespace Bonavo {
namespace Internal {

// Opens `name` in the current directory for writing and empties it, or
// creates it, but only when what is at that name is a file of its own: a
// regular disk file with no other name, reached without following a link.
// A symbolic link (live or dangling), a junction, a hard link, a directory,
// a pipe or a device is refused, and so is a file that cannot be written or
// that another program holds without sharing, and so is a file that another
// program, or another opening in this one, holds through this function (on
// Windows: that any program has open for writing); nothing is created or emptied anywhere else, and nothing
// waits. Returns a C runtime file descriptor open for writing in binary mode
// at the start of the emptied file, or -1. While that descriptor is open, no
// other call of this function gets the file.
int openOwnFile(const char *name);

// Closes a descriptor that openOwnFile() returned, and lets the file go.
void closeOwnFile(int fd);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_OWNFILE_H
