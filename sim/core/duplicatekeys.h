// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_DUPLICATEKEYS_H
#define KELVOSIM_DUPLICATEKEYS_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace KelvoSim {

// A key that an object of a JSON text holds twice.
struct DuplicateKey
{
    QString key;    // decoded
    QString place;  // the object's place, as "actions[0]"; empty at the top
    int offset = 0; // of the second key's opening quote, in bytes
    int line = 0;   // of the same, from 1
    int column = 0; // in bytes, from 1
};

// Whether an object anywhere in the JSON text holds a key twice, and the
// first such key in the text. QJsonDocument silently keeps the last value
// of a duplicate, so a world's reader asks first. Keys compare
// as decoded, so "do" and "d\u006f" are one key. Up to the key found, the
// text is taken as JSON without checking it: whether it is, is for the
// parser to say of the text before found->offset. A key whose escapes do
// not decode ends the search. One pass, in time linear in the text.
bool findDuplicateKey(const QByteArray &json, DuplicateKey *found);

} // namespace KelvoSim

#endif // KELVOSIM_DUPLICATEKEYS_H
