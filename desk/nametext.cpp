// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "nametext.h"

namespace KelvoDesk {

namespace {
const QChar FirstStrongIsolate(0x2068);
const QChar PopDirectionalIsolate(0x2069);
const QChar Ellipsis(0x2026);

bool opensIsolate(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

// The name between an isolate of its own and its pop. The name's own
// isolates are closed before the pop, so that it closes the one opened
// here, and a pop without an isolate of the name's is dropped, so that it
// does not close that one early.
QString isolate(const QString &name)
{
    QString run;
    run.reserve(name.size() + 2);
    run += FirstStrongIsolate;
    int open = 0;
    for (const QChar c : name) {
        if (c == PopDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(c)) {
            ++open;
        }
        run += c;
    }
    run += QString(open + 1, PopDirectionalIsolate);
    return run;
}
} // namespace

QString drawnText(const QString &text)
{
    if (text.size() <= MaxDrawnLength)
        return text;
    int length = MaxDrawnLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + Ellipsis;
}

QString isolatedName(const QString &name)
{
    return isolate(drawnText(name));
}

QString isolatedName(const QString &display, const QString &hostName)
{
    if (hostName.isEmpty() || hostName.size() == display.size() || !display.startsWith(hostName))
        return isolatedName(display);
    return isolatedName(hostName) + drawnText(display.mid(hostName.size(), MaxDrawnLength + 1));
}

QString drawnAroundName(const QString &text, const QString &name)
{
    if (name.isEmpty() || name.size() > text.size())
        return drawnText(text);
    if (text.startsWith(name))
        return isolatedName(name) + drawnText(text.mid(name.size(), MaxDrawnLength + 1));
    return drawnText(text.left(text.size() - name.size())) + isolatedName(name);
}

} // namespace KelvoDesk
