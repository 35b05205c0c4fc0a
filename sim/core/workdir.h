// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_WORKDIR_H
#define KELVOSIM_WORKDIR_H

#include <QtCore/QString>

namespace KelvoSim {

// --workdir of the host programs: creates dir if it is missing and makes it
// current, so that the plugin's log lands there. An empty dir leaves the
// current directory. False with *error set, naming the option. When the
// plugin could not write its log in the directory it ends up in, *warning
// says so (the run can go on without the log); else it is left empty.
bool enterWorkdir(const QString &dir, QString *error, QString *warning);

} // namespace KelvoSim

#endif // KELVOSIM_WORKDIR_H
