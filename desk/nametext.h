// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_NAMETEXT_H
#define KELVODESK_NAMETEXT_H

#include <QtCore/QString>

namespace KelvoDesk {

// Names from a world (contacts' display names, account ids) as the desk
// draws them. Drawing a text costs with its length, and a view lays out
// what it elides in full: what is drawn of a name is bounded, the whole
// name goes in the tooltip.
//
// A name is drawn as a run of its own direction (between a first-strong
// isolate and its pop), so that a name with an override or an isolate left
// open does not turn the text after it around.

// The first MaxDrawnLength characters of text, with an ellipsis when there
// is more; a character made of two code units is not cut.
QString drawnText(const QString &text);
// drawnText(name) as an isolated run.
QString isolatedName(const QString &name);
// A display name that may carry a suffix after the name the host gave it
// (a plugin's mark): the name isolated, the suffix after it. A display that
// does not start with hostName is isolated whole.
QString isolatedName(const QString &display, const QString &hostName);
// A text that starts or ends with name (a notification about a contact):
// the name isolated, the rest drawn as it is.
QString drawnAroundName(const QString &text, const QString &name);

const int MaxDrawnLength = 512;

} // namespace KelvoDesk

#endif // KELVODESK_NAMETEXT_H
