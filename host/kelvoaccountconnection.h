// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOACCOUNTCONNECTION_H
#define KELVOACCOUNTCONNECTION_H

#include "kelvoglobal.h"

#include <QtCore/QString>

class KelvoProtocol;

// One account of the user's, on the network of one protocol plugin.
class KELVO_PLUGIN_EXPORT KelvoAccountConnection
{
public:
    QString getId() const;
    bool isLoggedIn() const;
    // The protocol registered under the account's protocol id; null when the
    // account names none or that protocol is not registered.
    KelvoProtocol *getProtocol() const;

    // Host side.
    KelvoAccountConnection(const QString &id, const QString &protocolId);
    QString getProtocolId() const;
    void setLoggedIn(bool loggedIn);

private:
    KelvoAccountConnection(const KelvoAccountConnection &);
    KelvoAccountConnection &operator=(const KelvoAccountConnection &);

    QString m_id;
    QString m_protocolId;
    bool m_loggedIn;
};

#endif // KELVOACCOUNTCONNECTION_H
