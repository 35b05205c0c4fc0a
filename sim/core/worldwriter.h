// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_WORLDWRITER_H
#define KELVOSIM_WORLDWRITER_H

#include "world.h"

#include <QtCore/QByteArray>

namespace KelvoSim {

// A world as a world file that readWorld() reads back to the same world:
// the form in which a host hands its present state to another process.
// Contacts whose birthday was given in days from the run's first date keep
// that form, so that the copy runs from the same first date alike. Its
// times carry their UTC offset: a time of the hour that the autumn change
// repeats reads back as the instant it was, not as the first of the two.
QByteArray worldJson(const World &world);

} // namespace KelvoSim

#endif // KELVOSIM_WORLDWRITER_H
