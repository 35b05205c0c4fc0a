#include "birthdaydate.h"

namespace Bonavo {
namespace Internal {

namespace {
QDate birthdayIn(int year, const QDate &birth)
{
    int day = birth.day();
    if (birth.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, birth.month(), day);
}
} // namespace

QDate nextBirthday(const QDate &birth, const QDate &today)
{
    const QDate thisYear = birthdayIn(today.year(), birth);
    if (thisYear >= today)
        return thisYear;
    return birthdayIn(today.year() + 1, birth);
}

} // namespace Internal
} // namespace Bonavo
