// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOACCOUNTMANAGER_H
#define KELVOACCOUNTMANAGER_H

#include "kelvoglobal.h"

#include <QtCore/QList>

class KelvoAccountConnection;

class KELVO_PLUGIN_EXPORT KelvoAccountManager
{
public:
    static KelvoAccountManager *getInstance();

    // The accounts logged in now, in the order they were added.
    QList<KelvoAccountConnection *> getLoggedInAccounts() const;

    // Host side: the manager owns its accounts.
    QList<KelvoAccountConnection *> getAccounts() const;
    KelvoAccountConnection *addAccount(const QString &id, const QString &protocolId);
    KelvoAccountConnection *findAccount(const QString &id) const;
    void clear();

private:
    KelvoAccountManager();
    ~KelvoAccountManager();

    QList<KelvoAccountConnection *> m_accounts;
};

#endif // KELVOACCOUNTMANAGER_H
