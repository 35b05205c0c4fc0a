// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOPROTOCOL_H
#define KELVOPROTOCOL_H

#include "kelvoplugin.h"

// Adds a messaging network's operations to the plugin interface, passing the account to each one
// that acts for an account, so that one protocol object can serve several.
class KelvoAccountConnection;

// A plugin that connects accounts of one instant-messaging network.
class KELVO_PLUGIN_EXPORT KelvoProtocol : public KelvoPlugin
{
public:
    // The order of these virtual functions sets their vtable slots: moving or inserting one breaks
    // plugins already built against this header.
    virtual QString getProtocolName();
    virtual QString getProtocolIcon();
    virtual QStringList getStatusTexts();
    virtual void setStatus(KelvoAccountConnection *account, int status);
    virtual void connectAccount(KelvoAccountConnection *account);
    virtual void disconnectAccount(KelvoAccountConnection *account);
    virtual void addContact(KelvoAccountConnection *account, const QString &contactId);
    virtual void removeContact(KelvoAccountConnection *account, const QString &contactId);
    // Pure, unlike the functions above, so a protocol without it stays abstract.
    virtual void sendMessage(KelvoAccountConnection *account, const QString &contactId, const QString &text,
                             const QString &client, const QString &extra)
        = 0;

protected:
    KelvoProtocol();
    // Protected, so holders of a KelvoProtocol pointer cannot delete through it.
    ~KelvoProtocol();
};

#endif // KELVOPROTOCOL_H
