// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_CP1250_H
#define BONAVO_CP1250_H

#include <QtCore/QString>

class QTextCodec;

namespace Bonavo {
namespace Internal {

// Decodes a text of texts.h through `codec`, the Windows-1250 codec as the
// caller looked it up. A Qt built without that codec returns null for the
// lookup; the text then goes through the plugin's own copy of the codec's
// table and comes out the same.
QString fromCp1250(QTextCodec *codec, const char *text);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_CP1250_H
