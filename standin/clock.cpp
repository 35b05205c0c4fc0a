#include "clock.h"

#include <QtCore/QDateTime>

namespace {
QDate simulatedDate;
}

namespace StandIn {

void Clock::setDate(const QDate &date)
{
    simulatedDate = date;
}

void Clock::useSystemDate()
{
    simulatedDate = QDate();
}

bool Clock::isSimulated()
{
    return simulatedDate.isValid();
}

bool Clock::isInEffect()
{
    const QDate saved = simulatedDate;
    // A date no system clock shows.
    simulatedDate = QDate(1901, 2, 3);
    const bool ours = QDate::currentDate() == simulatedDate;
    simulatedDate = saved;
    return ours;
}

} // namespace StandIn

// Interposes QtCore's own definition; see clock.h.
QDate QDate::currentDate()
{
    if (simulatedDate.isValid())
        return simulatedDate;
    return QDateTime::currentDateTime().date();
}
