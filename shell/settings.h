// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_SETTINGS_H
#define BONAVO_SETTINGS_H

#include "watchcontext.h"

#include <QtCore/QString>

namespace Bonavo {
namespace Internal {

// The key the messenger keeps a setting by, as the settings page registers
// it: chkb_grupa, chkb_bday, auto_send_wish, msg_wish or min_age. Made into
// text once; a tick asks for keys again and again.
const QString &settingKey(WatchContext::Setting setting);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_SETTINGS_H
