// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo_roster: the host's control side of the contact list.

#include "buddydata_p.h"
#include "hostcontrol.h"
#include "record.h"
#include "rostercontrol.h"
#include "rosterstate_p.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvobuddycontact.h>
#include <kelvoroster.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QVariant>

#include <initializer_list>

namespace StandIn {

namespace {
// What the host does to its own roster asks nothing on the plugin's behalf.
class HostSide
{
public:
    // Being tied to the object's lifetime, the depth also comes back down on an early return or an
    // exception.
    HostSide() { Record::instance().enterHostSide(); }
    ~HostSide() { Record::instance().leaveHostSide(); }
    // A copy would lower the depth on destruction without having raised it, so copying is ruled
    // out.
    HostSide(const HostSide &) = delete;
    HostSide &operator=(const HostSide &) = delete;
};
} // namespace

// The account's list takes every contact, but the index keeps only the first of each id. Adding id
// "7" twice gives two entries in the list, and findContact() returns the earlier one.
KelvoBuddy addContact(KelvoAccountConnection *account, const ContactSpec &spec)
{
    const HostSide hostSide;
    KelvoBuddyData *data = new KelvoBuddyData(KelvoBuddyData::Contact);
    data->contactId = spec.id;
    data->display = spec.display;
    data->extra = spec.extra;
    data->valid = spec.valid;
    data->renamable = spec.renamable;
    data->account = account;
    KelvoBuddy buddy(data);
    KelvoRosterPrivate *roster = Internal::rosterState();
    roster->entries[account].append(buddy);
    QHash<QString, KelvoBuddy> &byId = roster->contactsById[account];
    if (!byId.contains(spec.id))
        byId.insert(spec.id, buddy);
    return buddy;
}

KelvoBuddy findContact(KelvoAccountConnection *account, const QString &contactId)
{
    const HostSide hostSide;
    // Both lookups use value(), so an unknown account or id yields a default-constructed
    // KelvoBuddy and adds nothing to the index.
    return Internal::rosterState()->contactsById.value(account).value(contactId);
}

QString contactId(const KelvoBuddy &buddy)
{
    return buddy.entry() ? buddy.entry()->contactId : QString();
}

// Writes straight to the entry's data and makes no Record call of its own; a buddy without an
// entry is left alone.
void setDisplay(const KelvoBuddy &buddy, const QString &display)
{
    if (KelvoBuddyData *data = buddy.entry())
        data->display = display;
}

void setRenamesApplyLate(bool late)
{
    Internal::rosterState()->renamesApplyLate = late;
}

RosterSnapshot rosterSnapshot()
{
    // Held for the whole walk, so a query that reaches Record::ask() from the getters below is
    // neither recorded nor able to set off a pending action.
    const HostSide hostSide;
    RosterSnapshot snapshot;
    KelvoRoster *roster = KelvoRoster::getInstance();
    for (KelvoAccountConnection *connection : KelvoAccountManager::getInstance()->getAccounts()) {
        RosterSnapshot::Account account{connection->getId(), connection->getProtocolId(), connection->isLoggedIn(), {}};
        for (const KelvoBuddy &buddy : roster->getBuddiesForAccount(connection)) {
            const KelvoBuddyContact contact(buddy);
            account.contacts.append(RosterSnapshot::Contact{contactId(buddy), buddy.getDisplay(), contact.isValid(),
                                                            contact.getExtraInfo()});
        }
        // Appended only after its contacts are filled in, because append() stores a copy.
        snapshot.accounts.append(account);
    }
    for (const KelvoBuddyGroup &group : groups())
        snapshot.groups.append(group.getDisplay());
    for (const KelvoBuddyCustom &custom : customs())
        snapshot.entries.append(RosterSnapshot::Entry{custom.getDisplay(), customGroup(custom), customOwner(custom)});
    return snapshot;
}

// Returned by value, so the caller can keep or walk the list while the roster's own list changes.
QList<KelvoBuddyGroup> groups()
{
    const HostSide hostSide;
    return Internal::rosterState()->groups;
}

QList<KelvoBuddyCustom> customs()
{
    const HostSide hostSide;
    return Internal::rosterState()->customs;
}

QString customGroup(const KelvoBuddy &custom)
{
    return custom.entry() ? custom.entry()->group : QString();
}

QString customOwner(const KelvoBuddy &custom)
{
    return custom.entry() ? custom.entry()->owner : QString();
}

// Puts the host back to an empty state between runs. The Record's observer and its limit on kept
// calls are not touched, so whoever set them must change them back.
void resetHost()
{
    const HostSide hostSide;
    KelvoRosterPrivate *roster = Internal::rosterState();
    // Marked invalid before the lists are cleared, while the entries can still be reached from
    // here. Each listed group and custom must have an entry, as the pointer is not checked.
    for (const KelvoBuddyGroup &group : roster->groups)
        group.entry()->valid = false;
    for (const KelvoBuddyCustom &custom : roster->customs)
        custom.entry()->valid = false;
    // These two tables are keyed by account pointers, so they are emptied before the account
    // manager is.
    roster->entries.clear();
    roster->contactsById.clear();
    roster->groups.clear();
    roster->customs.clear();
    roster->renamesApplyLate = false;
    KelvoAccountManager::getInstance()->clear();
    clearProtocols();
    acceptAllConnections();
    // Pending actions go too, or one armed in an earlier run would fire at the next run's first
    // matching call.
    Record::instance().dropInside();
    Record::instance().setQueriesKept(false);
    Record::instance().clear();
    // What the plugin keeps for the messenger's process, beyond the life of
    // its library: a messenger started anew has none of it. (The mark of the
    // working copy goes with the copy that holds it.)
    for (QObject *object :
         {static_cast<QObject *>(QCoreApplication::instance()), static_cast<QObject *>(QThread::currentThread())}) {
        // The application object may be absent. Setting an invalid QVariant removes a dynamic
        // property altogether.
        if (object)
            object->setProperty("_bonavo_wishes_sent", QVariant());
    }
}

} // namespace StandIn
