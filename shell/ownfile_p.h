// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_OWNFILE_P_H
#define BONAVO_OWNFILE_P_H

// The steps of openOwnFile() that each system takes in its own way, one
// source per system (ownfile_unix.cpp, ownfile_win.cpp). Plain C++, no Qt.

#include "ownfile.h"

#if defined(_WIN32)
#include <string>
#endif

namespace Bonavo {
namespace Internal {

// Opens what stands at `name` in the current directory for writing, or
// creates a file where nothing is, without following a link and without
// waiting.
bool openAtName(const char *name, NativeFile *file);

// Whether what was opened is a file of its own: a regular disk file with
// no other name, not made read-only.
bool isFileOfItsOwn(NativeFile file, const char *name);

#if defined(_WIN32)
// What Windows tells of an opened file that the rules of isFileOfItsOwn()
// look at. Gathered from the handle there; a test hands in what Wine cannot
// make, such as a reparse point, and drives the rules through ownFileRules().
struct OpenedFileFacts
{
    unsigned long type;         // GetFileType()
    unsigned long attributes;   // FILE_ATTRIBUTE_*
    unsigned long names;        // how many names (hard links) the file has
    bool pathsKnown;            // whether the system told the two paths
    std::wstring filePath;      // the file's final path, every link on the way resolved
    std::wstring directoryPath; // the current directory's
};

// Whether a file of these facts, opened at `name` in the current directory,
// is a file of its own.
bool ownFileRules(const OpenedFileFacts &facts, const std::wstring &name);
#endif

// Makes this the one program that writes the file for as long as it holds
// it open; false, at once, when another holds it for writing. The hold goes
// with the last descriptor or handle, and with the process however it ends.
bool holdAsOnlyWriter(NativeFile file);

// Empties the file and makes its writes wait for the disk as usual.
bool emptyFile(NativeFile file);

void closeNativeFile(NativeFile file);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_OWNFILE_P_H
