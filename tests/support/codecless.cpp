// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// Linked into a test program, this makes the program a host whose Qt has no
// Windows-1250 codec, as a Qt built without its codecs or with a trimmed ICU
// has none: QTextCodec::codecForName() returns null for that name and finds
// every other codec as Qt does. The program exports this definition, and the
// plugin library, loaded into it, calls it in place of QtCore's.
//
// At the program's end, a plugin that never asked for the codec fails the
// program: then this did not take effect, and the suite proved nothing.

#include "qtcorecodec.h"

#include <stdio.h>
#include <unistd.h>

namespace {

int refusals = 0;

struct RefusalCheck
{
    ~RefusalCheck()
    {
        if (refusals == 0) {
            fputs("FAIL: the Windows-1250 codec was never asked for: the plugin reached QtCore's "
                  "QTextCodec::codecForName() past this program's\n",
                  stderr);
            _exit(1);
        }
    }
} refusalCheck;

} // namespace

QTextCodec *QTextCodec::codecForName(const QByteArray &name)
{
    if (name.toLower() == "windows-1250" || name.toLower() == "cp1250") {
        ++refusals;
        return 0;
    }
    return qtCoreCodecForName(name);
}
