#include "birthdaydate.h"

namespace Bonavo {
namespace Internal {

namespace {
// Days of the year before the first of each month, February taken as 28 days.
const int daysBeforeMonth[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };

int dayIn(int year, int month, int day)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return 28;
    return day;
}

int dayOfYear(int year, int month, int day)
{
    const int leapDay = month > 2 && QDate::isLeapYear(year) ? 1 : 0;
    return daysBeforeMonth[month - 1] + leapDay + day;
}

// Each of QDate's day(), month() and year() works the whole calendar out
// afresh from the day number; this does it once.
void splitDate(QDate date, int *year, int *month, int *day)
{
    date.getDate(year, month, day);
}
} // namespace

BirthdayCalendar::BirthdayCalendar(const QDate &today)
{
    int month, day;
    splitDate(today, &m_year, &month, &day);
    m_dayOfYear = dayOfYear(m_year, month, day);
    m_yearLength = QDate::isLeapYear(m_year) ? 366 : 365;
}

NextBirthday BirthdayCalendar::next(const QDate &birth) const
{
    int year, month, day;
    splitDate(birth, &year, &month, &day);
    // This year's and next year's birthday, counted from today's place in
    // this year: no calendar work beyond the birth date's own parts.
    NextBirthday result;
    result.days = dayOfYear(m_year, month, dayIn(m_year, month, day)) - m_dayOfYear;
    result.age = m_year - year;
    if (result.days < 0) {
        const int nextYear = m_year + 1;
        result.days = m_yearLength - m_dayOfYear + dayOfYear(nextYear, month, dayIn(nextYear, month, day));
        result.age = nextYear - year;
    }
    return result;
}

} // namespace Internal
} // namespace Bonavo
