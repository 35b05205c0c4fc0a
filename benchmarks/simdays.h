// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef SIMDAYS_H
#define SIMDAYS_H

#include <QtCore/QList>

// Whole simulated days: the stand-in host's clock moves a day at a time and
// the plugin gets a day's 8,640 ticks, with every option on and the log
// open, the way a simulator host drives it.
namespace Bench {

void registerSimulatedDays(const QList<int> &sizes);

} // namespace Bench

#endif // SIMDAYS_H
