// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "settings.h"

#include "settingstable.h"

namespace Bonavo {
namespace Internal {

const QString &settingKey(WatchContext::Setting setting)
{
    // Made into text once: a tick asks for keys again and again.
    static const QString keys[] = {
        QString(settingSpecs[WatchContext::Groups].key),   QString(settingSpecs[WatchContext::Marks].key),
        QString(settingSpecs[WatchContext::AutoSend].key), QString(settingSpecs[WatchContext::Wish].key),
        QString(settingSpecs[WatchContext::MinAge].key),
    };
    return keys[setting];
}

} // namespace Internal
} // namespace Bonavo
