#include "settings.h"

namespace Bonavo {
namespace Internal {

const QString &settingKey(WatchContext::Setting setting)
{
    // In the order of WatchContext::Setting.
    static const QString keys[] = {
        QString("chkb_grupa"), QString("chkb_bday"), QString("auto_send_wish"), QString("msg_wish"), QString("min_age"),
    };
    return keys[setting];
}

} // namespace Internal
} // namespace Bonavo
