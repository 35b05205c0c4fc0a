// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "benchroster.h"

#include <kelvofield.h>

namespace Bench {

namespace {

// Four of the twelve carry a dated "birthday" field: Birthday, BirthdayAmongOthers, Child and
// BirthdayThenText. NearMiss and NullBirthday do not count, and Invalid is left out because
// kindOf() places it by itself.
const ContactKind cycle[] = {
    Birthday, TextFields, NoFields, BirthdayAmongOthers, OneTextField, NoFields,
    Child,    NearMiss,   NoFields, BirthdayThenText,    NullBirthday, TextFields,
};
const int cycleLength = sizeof cycle / sizeof cycle[0];
const int invalidEvery = 50;

// Between 20 and 319 days ahead: never 14 or 7 days away, never today.
QDate birthDate(int index, const QDate &today, int year)
{
    // 37 and 300 share no factor, so 300 indices in a row fall on 300 different days. Index 10
    // gives 370 % 300 = 70, which is 90 days ahead.
    const QDate next = today.addDays(20 + (index * 37) % 300);
    // 28 February stands in for 29 February, which most birth years lack.
    const int day = next.month() == 2 && next.day() == 29 ? 28 : next.day();
    return QDate(year, next.month(), day);
}

KelvoField adultBirthday(int index, const QDate &today)
{
    // Birth years run from 1950 to 1999 and start again every 50 contacts.
    return KelvoField::dateInfo("birthday", birthDate(index, today, 1950 + index % 50));
}

KelvoField text(const char *id, const QString &value)
{
    return KelvoField::textInfo(id, value);
}

} // namespace

ContactKind kindOf(int index)
{
    // Indices 49, 99, 149 and so on replace what the cycle holds there without shifting it: 49
    // would be TextFields (49 % 12 = 1), and 50 goes on with entry 2.
    if (index % invalidEvery == invalidEvery - 1)
        return Invalid;
    return cycle[index % cycleLength];
}

int firstIndexOf(ContactKind kind)
{
    // The search ends only for a kind that kindOf() can return, so KindCount must not be passed.
    // NearMiss gives 7, Invalid 49.
    int index = 0;
    while (kindOf(index) != kind)
        ++index;
    return index;
}

StandIn::ContactSpec contactSpec(int index, const QDate &today)
{
    StandIn::ContactSpec spec;
    spec.id = QString::number(100000 + index);
    spec.display = QStringLiteral("Kontakt %1").arg(index);
    const QString number = QString::number(index);
    switch (kindOf(index)) {
    case Birthday:
        spec.extra << adultBirthday(index, today);
        break;
    case TextFields:
        spec.extra << text("city", QStringLiteral("Kraków")) << text("nick", "k" + number);
        break;
    case NoFields:
        break;
    case BirthdayAmongOthers:
        spec.extra << text("city", QStringLiteral("Gdańsk")) << text("email", number + "@example.org")
                   << adultBirthday(index, today);
        break;
    case OneTextField:
        spec.extra << text("email", number + "@example.org");
        break;
    case Child:
        // One to five calendar years before the current one: with today in 2026, index 6 gives
        // 2024.
        spec.extra << KelvoField::dateInfo("birthday", birthDate(index, today, today.year() - 1 - index % 5));
        break;
    case NearMiss:
        spec.extra << KelvoField::dateInfo("Birthday", birthDate(index, today, 1980))
                   << text("phone", "+48 600 " + number);
        break;
    case BirthdayThenText:
        spec.extra << adultBirthday(index, today) << text("nick", "k" + number);
        break;
    case NullBirthday:
        // The id matches but the date is null, so a walk has to check the date as well as the id.
        spec.extra << KelvoField::dateInfo("birthday", QDate()) << text("city", QStringLiteral("Łódź"));
        break;
    case Invalid:
        spec.valid = false;
        break;
    case KindCount:
        break;
    }
    return spec;
}

void addContacts(KelvoAccountConnection *account, int first, int count, const QDate &today)
{
    // The index alone decides a contact, so adding 0 to 99 and then 100 to 149 gives the same
    // roster as adding 150 at once.
    for (int i = first; i < first + count; ++i)
        StandIn::addContact(account, contactSpec(i, today));
}

} // namespace Bench
