// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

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
