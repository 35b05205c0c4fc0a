#ifndef BONAVO_OWNFILE_P_H
#define BONAVO_OWNFILE_P_H

// The steps of openOwnFile() that each system takes in its own way, one
// source per system (ownfile_unix.cpp, ownfile_win.cpp). Plain C++, no Qt.

namespace Bonavo {
namespace Internal {

#if defined(_WIN32)
typedef void *NativeFile; // a HANDLE
#else
typedef int NativeFile; // a descriptor
#endif

// Opens what stands at `name` in the current directory for writing, or
// creates a file where nothing is, without following a link and without
// waiting.
bool openAtName(const char *name, NativeFile *file);

// Whether what was opened is a file of its own: a regular disk file with
// no other name, not made read-only.
bool isFileOfItsOwn(NativeFile file, const char *name);

// Makes this the one program that writes the file for as long as it holds
// it open; false, at once, when another holds it for writing. The hold goes
// with the last descriptor or handle, and with the process however it ends.
bool holdAsOnlyWriter(NativeFile file);

// Empties the file and makes its writes wait for the disk as usual.
bool emptyFile(NativeFile file);

void closeNativeFile(NativeFile file);

// The C runtime descriptor that takes `file` over; -1, with `file` closed,
// when none can be made.
int toDescriptor(NativeFile file);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_OWNFILE_P_H
