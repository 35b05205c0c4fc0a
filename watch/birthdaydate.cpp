#include "birthdaydate.h"

namespace Bonavo {
namespace Internal {

namespace {
int dayIn(int year, int month, int day)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return 28;
    return day;
}

// Each of QDate's day(), month() and year() works the whole calendar out
// afresh from the day number; this does it once.
void splitDate(QDate date, int *year, int *month, int *day)
{
    date.getDate(year, month, day);
}
} // namespace

BirthdayCalendar::BirthdayCalendar(const QDate &today)
    : m_today(today)
{
    splitDate(today, &m_year, &m_month, &m_day);
}

NextBirthday BirthdayCalendar::next(const QDate &birth) const
{
    int year, month, day;
    splitDate(birth, &year, &month, &day);
    int nextYear = m_year;
    if (month < m_month || (month == m_month && dayIn(m_year, month, day) < m_day))
        ++nextYear;
    const NextBirthday result = {
        m_today.daysTo(QDate(nextYear, month, dayIn(nextYear, month, day))),
        nextYear - year,
    };
    return result;
}

} // namespace Internal
} // namespace Bonavo
