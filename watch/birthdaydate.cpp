// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "birthdaydate.h"

#include <limits>

namespace Bonavo {
namespace Internal {

namespace {
// The day number of 15 October 1582, the first day of the Gregorian calendar.
const qint64 gregorianReform = 2299161;

// Days of the year before the first of each month, February taken as 28 days.
const int daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Next year's birthday may fall in the year after the latest one a QDate
// holds, which QDate cannot judge; that far on, the Gregorian rule holds.
bool isLeapYear(qint64 year)
{
    if (year <= std::numeric_limits<int>::max())
        return QDate::isLeapYear(int(year));
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int dayIn(qint64 year, int month, int day)
{
    if (month == 2 && day == 29 && !isLeapYear(year))
        return 28;
    return day;
}

int dayOfYear(qint64 year, int month, int day)
{
    const int leapDay = month > 2 && isLeapYear(year) ? 1 : 0;
    return daysBeforeMonth[month - 1] + leapDay + day;
}

} // namespace

// QDate asks its calendar system for the parts, which costs more than
// everything else a birthday takes in a tick. This is the plain Gregorian
// reckoning, in 400-year eras counted from 1 March of year 0. Qt 4's QDate
// counts the days before 15 October 1582 in the Julian calendar, so those
// (and whatever Qt 4 cannot hold in an int) still go to QDate itself: the
// parts must be the ones QDate reports on every Qt.
void dateParts(const QDate &date, int *year, int *month, int *day)
{
    if (date.toJulianDay() < gregorianReform) {
        *year = date.year();
        *month = date.month();
        *day = date.day();
        return;
    }
    const qint64 fromMarch0 = qint64(date.toJulianDay()) - 1721120;
    const qint64 era = (fromMarch0 >= 0 ? fromMarch0 : fromMarch0 - 146096) / 146097;
    const qint64 dayOfEra = fromMarch0 - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    *month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const qint64 astronomical = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
    *year = int(astronomical > 0 ? astronomical : astronomical - 1);
}

BirthdayCalendar::BirthdayCalendar(const QDate &today)
{
    int month, day;
    dateParts(today, &m_year, &month, &day);
    m_dayOfYear = dayOfYear(m_year, month, day);
    m_yearLength = QDate::isLeapYear(m_year) ? 366 : 365;
}

NextBirthday BirthdayCalendar::next(const QDate &birth) const
{
    int year, month, day;
    dateParts(birth, &year, &month, &day);
    // This year's and next year's birthday, counted from today's place in
    // this year: no calendar work beyond the birth date's own parts.
    NextBirthday result;
    result.days = dayOfYear(m_year, month, dayIn(m_year, month, day)) - m_dayOfYear;
    result.age = qint64(m_year) - year;
    if (result.days < 0) {
        const qint64 nextYear = qint64(m_year) + 1;
        result.days = m_yearLength - m_dayOfYear + dayOfYear(nextYear, month, dayIn(nextYear, month, day));
        result.age = nextYear - year;
    }
    return result;
}

} // namespace Internal
} // namespace Bonavo
