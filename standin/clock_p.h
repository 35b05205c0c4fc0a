// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_CLOCK_P_H
#define STANDIN_CLOCK_P_H

#include <QtCore/QDate>

// The clock's parts that each system's implementation (clock_unix.cpp,
// clock_win.cpp) shares with the portable one (clock.cpp).

namespace StandIn {
namespace ClockPrivate {

// The date the clock tells: the simulated one when set, else the system's
// local date.
QDate date();

// True when the plugins in this process, calling QDate::currentDate(), get
// date; the portable part has just set the clock to it, a date no system
// clock shows.
bool pluginsAreTold(const QDate &date);

} // namespace ClockPrivate
} // namespace StandIn

#endif // STANDIN_CLOCK_P_H
