// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvoaccountconnection.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

// An account starts logged out; StandIn::addAccount() sets the wanted state afterwards.
KelvoAccountConnection::KelvoAccountConnection(const QString &id, const QString &protocolId)
    : m_id(id), m_protocolId(protocolId), m_loggedIn(false)
{
}

QString KelvoAccountConnection::getId() const
{
    return m_id;
}
bool KelvoAccountConnection::isLoggedIn() const
{
    return m_loggedIn;
}
QString KelvoAccountConnection::getProtocolId() const
{
    return m_protocolId;
}
void KelvoAccountConnection::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
}

// Looked up by id on each call and not cached, so a protocol registered after the account is
// found, and no pointer outlives clearProtocols(). Null without a match.
KelvoProtocol *KelvoAccountConnection::getProtocol() const
{
    if (m_protocolId.isEmpty())
        return nullptr;
    return KelvoPluginManager::getInstance()->findProtocol(m_protocolId);
}
