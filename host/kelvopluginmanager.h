// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOPLUGINMANAGER_H
#define KELVOPLUGINMANAGER_H

#include "kelvoglobal.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KelvoProtocol;

class KELVO_PLUGIN_EXPORT KelvoPluginManager
{
public:
    static KelvoPluginManager *getInstance();

    // The protocol plugins registered so far, in order of registration.
    QList<KelvoProtocol *> getRegisteredProtocols() const;

    // Host side. The manager does not own the protocols.
    void registerProtocol(KelvoProtocol *protocol);
    KelvoProtocol *findProtocol(const QString &id) const;
    void clear();

private:
    KelvoPluginManager();

    QList<KelvoProtocol *> m_protocols;
};

#endif // KELVOPLUGINMANAGER_H
