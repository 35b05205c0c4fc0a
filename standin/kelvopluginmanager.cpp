#include "record.h"

#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

KelvoPluginManager::KelvoPluginManager() {}

KelvoPluginManager *KelvoPluginManager::getInstance()
{
    static KelvoPluginManager manager;
    return &manager;
}

QList<KelvoProtocol *> KelvoPluginManager::getRegisteredProtocols() const
{
    StandIn::Record::instance().ask(StandIn::Call{QLatin1String("getRegisteredProtocols"), {}});
    return m_protocols;
}

void KelvoPluginManager::registerProtocol(KelvoProtocol *protocol)
{
    m_protocols.append(protocol);
}

KelvoProtocol *KelvoPluginManager::findProtocol(const QString &id) const
{
    for (KelvoProtocol *protocol : m_protocols) {
        if (protocol->getPluginId() == id)
            return protocol;
    }
    return nullptr;
}

void KelvoPluginManager::clear()
{
    m_protocols.clear();
}
