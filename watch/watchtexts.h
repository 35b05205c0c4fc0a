// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_WATCHTEXTS_H
#define BONAVO_WATCHTEXTS_H

// The watch's texts: the marks on display names and the words of its
// notifications. The Polish ones are Windows-1250 bytes, decoded where they
// are used (see WatchContext::fromCp1250()); ASCII texts are written in
// place.

namespace Bonavo {
namespace Internal {
namespace Cp1250 {

// One text a line, below its readable form; a literal is split where a
// hex escape would take in the next letter.
// clang-format off
// " ma dziś urodziny ! "
const char todayTail[] = " ma dzi\x9c urodziny ! ";
// "Wysłano życzenia do "
const char wishesSentHead[] = "Wys\xb3" "ano \xbfyczenia do ";
// " * DZIŚ MA URODZINY"
const char todayMark[] = " * DZI\x8c MA URODZINY";
// clang-format on

} // namespace Cp1250

const char mark14[] = " * urodziny za 14 dni";
const char mark7[] = " * urodziny za 7 dni";

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_WATCHTEXTS_H
