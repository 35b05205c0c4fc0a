// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_STANDARDSTREAMS_H
#define KELVOSIM_STANDARDSTREAMS_H

namespace KelvoSim {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the process opens later (the world, the plugin library, the
// plugin's log) takes one of those numbers and receives what is meant for a
// standard stream. Call it first in main, before Qt opens anything. Returns
// whether standard output was open.
bool guardStandardStreams();

} // namespace KelvoSim

#endif // KELVOSIM_STANDARDSTREAMS_H
