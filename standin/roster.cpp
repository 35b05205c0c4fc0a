// kelvo_roster: the contact list.

#include "buddydata.h"
#include "host.h"
#include "record.h"
#include "rostercontrol.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvoroster.h>

// The state behind the roster. A contact is filed in both hashes, which addContact fills together
// and resetHost empties together, so that a lookup by id agrees with the account's list.
class KelvoRosterPrivate
{
public:
    QHash<const KelvoAccountConnection *, QList<KelvoBuddy> > entries;
    // Each account's first contact of each id, so that the host finds a
    // contact in the same time however long the account's list.
    QHash<const KelvoAccountConnection *, QHash<QString, KelvoBuddy> > contactsById;
    QList<KelvoBuddyGroup> groups;
    QList<KelvoBuddyCustom> customs;
};

KelvoRoster::KelvoRoster() : d(new KelvoRosterPrivate) {}
KelvoRoster::~KelvoRoster() { delete d; }

KelvoRoster *KelvoRoster::getInstance()
{
    static KelvoRoster roster;
    return &roster;
}

QList<KelvoBuddy> KelvoRoster::getBuddiesForAccount(KelvoAccountConnection *account) const
{
    // Unlike operator[], value adds no entry for an unknown account; the caller gets an empty
    // list.
    return d->entries.value(account);
}

bool KelvoRoster::renameBuddy(const KelvoBuddy &buddy, const QString &display)
{
    // A buddy without data, a group and a custom entry are refused alike: only a contact marked
    // renamable takes the new name.
    KelvoBuddyData *data = buddy.entry();
    const bool isContact = data && data->kind == KelvoBuddyData::Contact;
    const bool accepted = isContact && data->renamable;
    if (accepted)
        data->display = display;
    // Recorded after the change, so an observer or an action waiting for "rename" finds an
    // accepted name already in place. Refusals are recorded too, with account and contact left
    // empty when the buddy is no contact.
    StandIn::Record::instance().append(
        StandIn::Call{QLatin1String("rename"), {}}
            .with(QLatin1String("account"), isContact && data->account ? data->account->getId() : QString())
            .with(QLatin1String("contact"), isContact ? data->contactId : QString())
            .with(QLatin1String("display"), display)
            .with(QLatin1String("result"), accepted));
    return accepted;
}

KelvoBuddyGroup KelvoRoster::addGroup(const QString &name)
{
    // Recorded before the search: asking twice for one name records two calls but makes one group,
    // and the second caller gets the first one's group.
    StandIn::Record::instance().append(StandIn::Call{QLatin1String("addGroup"), {}}
                                           .with(QLatin1String("name"), name));
    for (const KelvoBuddyGroup &group : d->groups) {
        if (group.getDisplay() == name)
            return group;
    }
    KelvoBuddyData *data = new KelvoBuddyData(KelvoBuddyData::Group);
    data->display = name;
    KelvoBuddyGroup group(data);
    d->groups.append(group);
    return group;
}

KelvoBuddyCustom KelvoRoster::addCustom(const QString &display, const QString &group,
                                        const QString &text3, const QString &owner,
                                        const QHash<QString, KelvoArg> &args, const QString &text6,
                                        const QString &text7, const QString &text8)
{
    // A QVariantMap is sorted by key, so the recorded arguments do not depend on the order in
    // which the hash yields them.
    QVariantMap table;
    for (QHash<QString, KelvoArg>::const_iterator it = args.constBegin(); it != args.constEnd(); ++it)
        table.insert(it.key(), it.value().toInt());
    StandIn::Record::instance().append(StandIn::Call{QLatin1String("addCustom"), {}}
                                           .with(QLatin1String("display"), display)
                                           .with(QLatin1String("group"), group)
                                           .with(QLatin1String("text3"), text3)
                                           .with(QLatin1String("owner"), owner)
                                           .with(QLatin1String("args"), table)
                                           .with(QLatin1String("text6"), text6)
                                           .with(QLatin1String("text7"), text7)
                                           .with(QLatin1String("text8"), text8));
    // The entry stores only display, group and owner; the arguments and the remaining texts are
    // kept nowhere but in the record.
    KelvoBuddyData *data = new KelvoBuddyData(KelvoBuddyData::Custom);
    data->display = display;
    data->group = group;
    data->owner = owner;
    KelvoBuddyCustom custom(data);
    d->customs.append(custom);
    return custom;
}

QList<KelvoBuddyCustom> KelvoRoster::getCustomBuddiesByOwner(const QString &owner) const
{
    QList<KelvoBuddyCustom> result;
    for (const KelvoBuddyCustom &custom : d->customs) {
        // The entry needs no null check here: customs gets its elements from addCustom alone,
        // which gives each one its data.
        if (custom.entry()->owner == owner)
            result.append(custom);
    }
    return result;
}

void KelvoRoster::removeCustom(const KelvoBuddyCustom &custom)
{
    KelvoBuddyData *data = custom.entry();
    StandIn::Record::instance().append(StandIn::Call{QLatin1String("removeCustom"), {}}
                                           .with(QLatin1String("display"), custom.getDisplay())
                                           .with(QLatin1String("group"), data ? data->group : QString())
                                           .with(QLatin1String("owner"), data ? data->owner : QString()));
    for (int i = 0; i < d->customs.size(); ++i) {
        // Matched by data pointer and not by name, so of two entries with the same display, group
        // and owner only the one passed in goes. Without a match the list stays as it is, though
        // the call has been recorded.
        if (d->customs.at(i).entry() == data) {
            // Other handles to the same data can tell from this flag that the entry has left the
            // roster.
            data->valid = false;
            d->customs.removeAt(i);
            return;
        }
    }
}

KelvoRosterPrivate *KelvoRoster::rosterPrivate() const
{
    return d;
}

namespace StandIn {

// Files a contact under the account from the host's side. Nothing goes into the record, which is
// for what plugins do.
KelvoBuddy addContact(KelvoAccountConnection *account, const ContactSpec &spec)
{
    KelvoBuddyData *data = new KelvoBuddyData(KelvoBuddyData::Contact);
    data->contactId = spec.id;
    data->display = spec.display;
    data->extra = spec.extra;
    data->valid = spec.valid;
    data->renamable = spec.renamable;
    data->account = account;
    KelvoBuddy buddy(data);
    KelvoRosterPrivate *roster = KelvoRoster::getInstance()->rosterPrivate();
    roster->entries[account].append(buddy);
    QHash<QString, KelvoBuddy> &byId = roster->contactsById[account];
    // The first contact of an id keeps the lookup: after "7" is added twice, the account's list
    // holds two contacts and findContact gives the first.
    if (!byId.contains(spec.id))
        byId.insert(spec.id, buddy);
    return buddy;
}

KelvoBuddy findContact(KelvoAccountConnection *account, const QString &contactId)
{
    // An unknown account yields an empty inner hash and an unknown id a default-constructed
    // KelvoBuddy; neither lookup inserts anything.
    return KelvoRoster::getInstance()->rosterPrivate()->contactsById.value(account).value(contactId);
}

QString contactId(const KelvoBuddy &buddy)
{
    return buddy.entry() ? buddy.entry()->contactId : QString();
}

// The host's own way to change a name: unlike renameBuddy it asks neither for the kind nor for
// renamable, and it records nothing.
void setDisplay(const KelvoBuddy &buddy, const QString &display)
{
    if (KelvoBuddyData *data = buddy.entry())
        data->display = display;
}

QList<KelvoBuddyGroup> groups()
{
    return KelvoRoster::getInstance()->rosterPrivate()->groups;
}

QList<KelvoBuddyCustom> customs()
{
    return KelvoRoster::getInstance()->rosterPrivate()->customs;
}

QString customGroup(const KelvoBuddy &custom)
{
    return custom.entry() ? custom.entry()->group : QString();
}

QString customOwner(const KelvoBuddy &custom)
{
    return custom.entry() ? custom.entry()->owner : QString();
}

// Empties the roster and the record, and has the accounts, protocols and refused connections
// cleared. The record's observer and its limit are not reset here.
void resetHost()
{
    KelvoRosterPrivate *roster = KelvoRoster::getInstance()->rosterPrivate();
    // Groups and custom entries are flagged while the lists still lead to them, so that handles
    // held past the reset show them as invalid.
    for (const KelvoBuddyGroup &group : roster->groups)
        group.entry()->valid = false;
    for (const KelvoBuddyCustom &custom : roster->customs)
        custom.entry()->valid = false;
    // Both hashes are keyed by account address; a key left behind could give its contacts to a
    // later account made at the same address.
    roster->entries.clear();
    roster->contactsById.clear();
    roster->groups.clear();
    roster->customs.clear();
    KelvoAccountManager::getInstance()->clear();
    clearProtocols();
    acceptAllConnections();
    // An action still waiting would otherwise run at the first matching call after the reset.
    Record::instance().dropInside();
    Record::instance().clear();
}

} // namespace StandIn
