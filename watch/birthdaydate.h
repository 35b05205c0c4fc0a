// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_BIRTHDAYDATE_H
#define BONAVO_BIRTHDAYDATE_H

#include <QtCore/QDate>

namespace Bonavo {
namespace Internal {

struct NextBirthday
{
    qint64 days; // from today; 0 when it is today
    // In calendar years, in the year of that birthday. Wider than a year:
    // between the earliest and the latest year a QDate holds lie more years
    // than an int counts.
    qint64 age;
};

// Year, month and day of a valid date, as QDate::getDate() gives them (no
// year 0: the year before 1 is -1), worked out from the day number alone.
void dateParts(const QDate &date, int *year, int *month, int *day);

// Birthdays as seen on one day. A tick looks at every birthday on the
// rosters against the same day, so that day is taken apart only once.
class BirthdayCalendar
{
public:
    explicit BirthdayCalendar(const QDate &today);

    // For a valid birth date: this year's birthday if it is today or later,
    // else next year's. Someone born on 29 February has it on 28 February in
    // a year without that day.
    NextBirthday next(const QDate &birth) const;

private:
    int m_year;
    int m_dayOfYear;
    int m_yearLength;
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_BIRTHDAYDATE_H
