// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "ownfile.h"
#include "ownfile_p.h"

// Anyone who can write the messenger's directory decides what is at the
// log's name. Only a file of its own is opened and emptied: never through a
// link (a dangling one would have the file created at its target), never
// another name of a file elsewhere, and never anything that can hold the
// messenger's thread in the opening or in a write, such as a named pipe
// nobody reads. And one messenger's log at a time: a second messenger
// started from the same folder leaves the first one's log whole rather than
// empty it under the first one's writes.

namespace Bonavo {
namespace Internal {

bool openOwnFile(const char *name, NativeFile *file)
{
    if (!name || !*name)
        return false;
    NativeFile opened;
    if (!openAtName(name, &opened))
        return false;
    // Looked at through what was opened, so that nothing can be swapped in
    // at the name between the look and the emptying.
    if (!isFileOfItsOwn(opened, name) || !holdAsOnlyWriter(opened) || !emptyFile(opened)) {
        closeNativeFile(opened);
        return false;
    }
    *file = opened;
    return true;
}

void closeOwnFile(NativeFile file)
{
    closeNativeFile(file);
}

} // namespace Internal
} // namespace Bonavo
