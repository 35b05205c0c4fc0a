// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "record.h"

#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

#include <QtCore/QHash>

namespace {
// The registered protocols by id, the first of each id, kept in step with
// the manager's list: a plugin connects to every protocol at load, so a
// lookup that went through the list would cost the square of their count.
// One manager in the process, so one index.
QHash<QString, KelvoProtocol *> &protocolsById()
{
    static QHash<QString, KelvoProtocol *> index;
    return index;
}
} // namespace

KelvoPluginManager::KelvoPluginManager() {}

KelvoPluginManager *KelvoPluginManager::getInstance()
{
    static KelvoPluginManager manager;
    return &manager;
}

QList<KelvoProtocol *> KelvoPluginManager::getRegisteredProtocols() const
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("getRegisteredProtocols");
    if (record.takesQuery(ev))
        record.ask(StandIn::Call{ev, {}});
    return m_protocols;
}

void KelvoPluginManager::registerProtocol(KelvoProtocol *protocol)
{
    m_protocols.append(protocol);
    const QString id = protocol->getPluginId();
    if (!protocolsById().contains(id))
        protocolsById().insert(id, protocol);
}

KelvoProtocol *KelvoPluginManager::findProtocol(const QString &id) const
{
    return protocolsById().value(id);
}

void KelvoPluginManager::clear()
{
    m_protocols.clear();
    protocolsById().clear();
}
