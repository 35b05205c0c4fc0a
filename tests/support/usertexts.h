// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef USERTEXTS_H
#define USERTEXTS_H

#include <QtCore/QString>

// What a user of the messenger reads of the plugin's work, as the tests
// expect it: written out here once, not taken from the plugin, so that a
// change to one of them fails the tests.
namespace UserTexts {

// The marks put after a contact's name on the list.
inline QString mark14()
{
    return QString::fromUtf8(" * urodziny za 14 dni");
}
inline QString mark7()
{
    return QString::fromUtf8(" * urodziny za 7 dni");
}
inline QString markToday()
{
    return QString::fromUtf8(" * DZIŚ MA URODZINY");
}

// The special groups, in the order the plugin adds them.
inline QString group14()
{
    return QString::fromUtf8("Kontakty mające urodziny za 14 dni");
}
inline QString group7()
{
    return QString::fromUtf8("Kontakty mające urodziny za 7 dni");
}
inline QString groupToday()
{
    return QString::fromUtf8("Kontakty mające urodziny dziś");
}

// The wish sent unless the user wrote another.
inline QString defaultWish()
{
    return QString::fromUtf8("Wszystkiego najlepszego z okazji urodzin");
}

} // namespace UserTexts

#endif // USERTEXTS_H
