// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "clock.h"
#include "clock_p.h"

#include <QtCore/QDateTime>

namespace {
// Null while no date is simulated, so setDate() with an invalid date acts as useSystemDate() does.
QDate simulatedDate;

// A date no system clock shows.
const QDate probeDate(1901, 2, 3);
} // namespace

namespace StandIn {

QDate ClockPrivate::date()
{
    if (simulatedDate.isValid())
        return simulatedDate;
    return QDateTime::currentDateTime().date();
}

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
    // The probe borrows the shared date: the earlier setting, a null one included, must come back
    // before returning, or the clock would stay at the probe date.
    const QDate saved = simulatedDate;
    simulatedDate = probeDate;
    const bool ours = ClockPrivate::pluginsAreTold(probeDate);
    simulatedDate = saved;
    return ours;
}

} // namespace StandIn
