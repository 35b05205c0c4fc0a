// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BENCHROSTER_H
#define BENCHROSTER_H

#include <rostercontrol.h>

#include <QtCore/QDate>
#include <QtCore/QList>

class KelvoAccountConnection;

// The rosters the benchmarks run over: a third of the contacts carry a
// birthday, the rest other extra fields or none, and one entry in fifty is
// not a usable contact. Nobody has a birthday within three weeks of `today`,
// so a tick on that day walks everything and hands nobody to a branch.
//
// Contacts come in a few kinds, repeated in a fixed cycle; every contact of a
// kind leaves the same lines in the plugin's log, whatever its name or date.
namespace Bench {

enum ContactKind {
    Birthday,   // a birthday and nothing else
    TextFields, // city and nick
    NoFields,
    BirthdayAmongOthers, // city, e-mail, birthday
    OneTextField,        // e-mail
    Child,               // a birthday, below the default minimum age
    NearMiss,            // "Birthday" in another letter case, and a phone
    BirthdayThenText,    // birthday, then a nick
    NullBirthday,        // a "birthday" field without a date, and a city
    Invalid,             // an entry that is not a usable contact
    KindCount
};

ContactKind kindOf(int index);
// The lowest index of a contact of this kind.
int firstIndexOf(ContactKind kind);

StandIn::ContactSpec contactSpec(int index, const QDate &today);

// Adds contacts [first, first + count) to the account's roster.
void addContacts(KelvoAccountConnection *account, int first, int count, const QDate &today);

} // namespace Bench

#endif // BENCHROSTER_H
