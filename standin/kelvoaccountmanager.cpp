// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "record.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>

// Creates accounts, keeps them in the order they were added and hands them out as plain pointers.
// All callers share the one manager from getInstance(). It owns its accounts: clear() and the
// destructor delete them, so a pointer obtained earlier must not be used afterwards.
KelvoAccountManager::KelvoAccountManager() {}

KelvoAccountManager::~KelvoAccountManager()
{
    clear();
}

KelvoAccountManager *KelvoAccountManager::getInstance()
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("accountManagerInstance");
    if (record.takesQuery(ev))
        record.ask(StandIn::Call{ev, {}});
    static KelvoAccountManager manager;
    return &manager;
}

QList<KelvoAccountConnection *> KelvoAccountManager::getLoggedInAccounts() const
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("getLoggedInAccounts");
    if (record.takesQuery(ev))
        record.ask(StandIn::Call{ev, {}});
    QList<KelvoAccountConnection *> result;
    for (KelvoAccountConnection *account : m_accounts) {
        if (account->isLoggedIn())
            result.append(account);
    }
    return result;
}

QList<KelvoAccountConnection *> KelvoAccountManager::getAccounts() const
{
    return m_accounts;
}

KelvoAccountConnection *KelvoAccountManager::addAccount(const QString &id, const QString &protocolId)
{
    KelvoAccountConnection *account = new KelvoAccountConnection(id, protocolId);
    m_accounts.append(account);
    return account;
}

KelvoAccountConnection *KelvoAccountManager::findAccount(const QString &id) const
{
    // The first match wins. addAccount() does not check for a duplicate id, so of two accounts
    // with the same id only the earlier can be found here.
    for (KelvoAccountConnection *account : m_accounts) {
        if (account->getId() == id)
            return account;
    }
    return nullptr;
}

void KelvoAccountManager::clear()
{
    // qDeleteAll() leaves the dead pointers in the list; without the clear() after it, the
    // destructor's own call would delete them again.
    qDeleteAll(m_accounts);
    m_accounts.clear();
}
