#include "clock.h"
#include "clock_p.h"

namespace StandIn {

bool ClockPrivate::pluginsAreTold(const QDate &date)
{
    return QDate::currentDate() == date;
}

} // namespace StandIn

// Interposes QtCore's own definition; see clock.h.
QDate QDate::currentDate()
{
    return StandIn::ClockPrivate::date();
}
