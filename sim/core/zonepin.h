// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_ZONEPIN_H
#define KELVOSIM_ZONEPIN_H

#include <QtCore/QString>

namespace KelvoSim {

// Reads the zone the process runs in once. Without TZ, the C library looks
// at /etc/localtime again at every conversion of a local time (a stat()
// each, hundreds of thousands in a long run) in case the system's zone was
// changed meanwhile; with TZ naming that same file it reads it once. Call
// it first in main, before any thread starts: it sets TZ, which children
// then inherit. A TZ that is set is left as it is.
void pinLocalZone();

// The name of the zone local times are in ("Europe/Warsaw"), for messages;
// "the local time zone" when the system does not name it.
QString localZoneName();

} // namespace KelvoSim

#endif // KELVOSIM_ZONEPIN_H
