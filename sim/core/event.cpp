/*
 * Looks a field up by key: the first match wins, and an absent key gives an invalid QVariant.
 */
#include "event.h"

namespace KelvoSim {

QVariant Event::value(const QString &key) const
{
    for (const QPair<QString, QVariant> &field : fields) {
        if (field.first == key)
            return field.second;
    }
    return QVariant();
}

} // namespace KelvoSim
