// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_TEXTS_H
#define BONAVO_TEXTS_H

// The shell's Polish texts, as Windows-1250 bytes; they are decoded through
// the Windows-1250 codec where they are used (see fromCp1250()). ASCII texts
// are written in place.

#include "cp1250.h"

namespace Bonavo {
namespace Internal {
namespace Cp1250 {

// One text a line, below its readable form; a literal is split where a
// hex escape would take in the next letter.
// clang-format off
// Zespół Bonavo
const char author[] = "Zesp\xf3\xb3 Bonavo";
// Wtyczka przypominająca i wysyłająca życzenia do osób z listy kontaktów
const char description[] = "Wtyczka przypominaj\xb9" "ca i wysy\xb3" "aj\xb9" "ca \xbfyczenia do os\xf3" "b z listy kontakt\xf3w";

// Twórz specjalną grupę dla kontaktów mających urodziny
const char labelGroups[] = "Tw\xf3rz specjaln\xb9 grup\xea dla kontakt\xf3w maj\xb9" "cych urodziny";
// Oznaczaj na liście kontaktów kontakty mające urodziny
const char labelMarks[] = "Oznaczaj na li\x9c" "cie kontakt\xf3w kontakty maj\xb9" "ce urodziny";
// Wysyłać automatycznie życzenia
const char labelAutoSend[] = "Wysy\xb3" "a\xe6 automatycznie \xbfyczenia";
// Wpisz życzenia jakie wysłać
const char labelWish[] = "Wpisz \xbfyczenia jakie wys\xb3" "a\xe6";
// Minimalny wiek solenizanta dla powiadomień
const char labelMinAge[] = "Minimalny wiek solenizanta dla powiadomie\xf1";

// Kontakty mające urodziny za 14 dni
const char group14Name[] = "Kontakty maj\xb9" "ce urodziny za 14 dni";
// Kontakty mające urodziny za 7 dni
const char group7Name[] = "Kontakty maj\xb9" "ce urodziny za 7 dni";
// Kontakty mające urodziny dziś
const char groupTodayName[] = "Kontakty maj\xb9" "ce urodziny dzi\x9c";
// clang-format on

} // namespace Cp1250

const char codecName[] = "Windows-1250";

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_TEXTS_H
