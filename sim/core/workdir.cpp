#include "workdir.h"

#include <QtCore/QDir>

namespace KelvoSim {

bool enterWorkdir(const QString &dir, QString *error)
{
    if (dir.isEmpty())
        return true;
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) {
        *error = QStringLiteral("--workdir %1: cannot create or enter the directory").arg(dir);
        return false;
    }
    return true;
}

} // namespace KelvoSim
