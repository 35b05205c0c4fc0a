#ifndef KELVOSIM_WORKDIR_H
#define KELVOSIM_WORKDIR_H

#include <QtCore/QString>

namespace KelvoSim {

// --workdir of the host programs: creates dir if it is missing and makes it
// current, so that the plugin's log lands there. An empty dir leaves the
// current directory. False with *error set, naming the option.
bool enterWorkdir(const QString &dir, QString *error);

} // namespace KelvoSim

#endif // KELVOSIM_WORKDIR_H
