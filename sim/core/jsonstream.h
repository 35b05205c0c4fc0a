// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_JSONSTREAM_H
#define KELVOSIM_JSONSTREAM_H

#include "event.h"

#include <QtCore/QByteArray>

namespace KelvoSim {

// One line of the --json stream: an object with "t" and "ev" first, then
// the event's fields in their order, in UTF-8 and ending in a newline.
QByteArray jsonLine(const Event &event);

} // namespace KelvoSim

#endif // KELVOSIM_JSONSTREAM_H
