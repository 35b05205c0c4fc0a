// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo_roster: the contact list.

#include "buddydata_p.h"
#include "record.h"
#include "rosterstate_p.h"

#include <kelvoaccountconnection.h>
#include <kelvoroster.h>

namespace {
// Keeps the contact list: buddies by account, groups and custom entries, handed out as handles
// that share their data with the roster. The calls that change it are also written to the record,
// accepted or not. This pointer lets rosterState() reach the private state of the single roster;
// the constructor sets it and the destructor resets it.
KelvoRosterPrivate *theRosterState = nullptr;
}

KelvoRoster::KelvoRoster() : d(new KelvoRosterPrivate)
{
    theRosterState = d;
}
KelvoRoster::~KelvoRoster()
{
    theRosterState = nullptr;
    delete d;
}

KelvoRosterPrivate *StandIn::Internal::rosterState()
{
    // Called for its side effect: the first call constructs the roster, which sets theRosterState.
    // Without it the pointer returned could still be null.
    KelvoRoster::getInstance();
    return theRosterState;
}

KelvoRoster *KelvoRoster::getInstance()
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("rosterInstance");
    if (record.takesQuery(ev))
        record.ask(StandIn::Call{ev, {}});
    static KelvoRoster roster;
    return &roster;
}

QList<KelvoBuddy> KelvoRoster::getBuddiesForAccount(KelvoAccountConnection *account) const
{
    return d->entries.value(account);
}

bool KelvoRoster::renameBuddy(const KelvoBuddy &buddy, const QString &display)
{
    KelvoBuddyData *data = buddy.entry();
    // Only a contact marked renamable accepts a new name. A group, a custom entry or an empty
    // handle is refused, and is recorded with an empty account and contact.
    const bool isContact = data && data->kind == KelvoBuddyData::Contact;
    const bool accepted = isContact && data->renamable;
    // Normally the name changes before the call is recorded. With renamesApplyLate set it changes
    // only afterwards, so the contact still has its old name during record.append().
    if (accepted && !d->renamesApplyLate)
        data->display = display;
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("rename");
    if (record.takes(ev)) {
        record.append(StandIn::Call{
            ev, {}}.with(QLatin1String("account"), isContact && data->account ? data->account->getId() : QString())
                          .with(QLatin1String("contact"), isContact ? data->contactId : QString())
                          .with(QLatin1String("display"), display)
                          .with(QLatin1String("result"), accepted));
    }
    if (accepted && d->renamesApplyLate)
        data->display = display;
    return accepted;
}

KelvoBuddyGroup KelvoRoster::addGroup(const QString &name)
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("addGroup");
    if (record.takes(ev)) {
        record.append(StandIn::Call{ev, {}}.with(QLatin1String("name"), name));
    }
    // Names are compared exactly, case included. A second request for "Work" is recorded again but
    // returns the group already there.
    for (const KelvoBuddyGroup &group : d->groups) {
        if (group.getDisplay() == name)
            return group;
    }
    KelvoBuddyData *data = new KelvoBuddyData(KelvoBuddyData::Group);
    data->display = name;
    // From here the handles own the data: this one and its copy in the list each hold a reference,
    // so the entry outlives the call.
    KelvoBuddyGroup group(data);
    d->groups.append(group);
    return group;
}

KelvoBuddyCustom KelvoRoster::addCustom(const QString &display, const QString &group, const QString &text3,
                                        const QString &owner, const QHash<QString, KelvoArg> &args,
                                        const QString &text6, const QString &text7, const QString &text8)
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("addCustom");
    if (record.takes(ev)) {
        QVariantMap table;
        // Each argument is recorded as an int, so one holding text shows as 0. The map sorts by
        // key, which keeps the hash's arbitrary order out of the record.
        for (QHash<QString, KelvoArg>::const_iterator it = args.constBegin(); it != args.constEnd(); ++it)
            table.insert(it.key(), it.value().toInt());
        record.append(StandIn::Call{ev, {}}
                          .with(QLatin1String("display"), display)
                          .with(QLatin1String("group"), group)
                          .with(QLatin1String("text3"), text3)
                          .with(QLatin1String("owner"), owner)
                          .with(QLatin1String("args"), table)
                          .with(QLatin1String("text6"), text6)
                          .with(QLatin1String("text7"), text7)
                          .with(QLatin1String("text8"), text8));
    }
    // There is no search for an equal entry, so the same call made twice gives two. Only display,
    // group and owner are stored; the other texts and the arguments reach the record alone.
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
        // addCustom() lists no entry without data, so entry() is used without a null check.
        if (custom.entry()->owner == owner)
            result.append(custom);
    }
    return result;
}

void KelvoRoster::removeCustom(const KelvoBuddyCustom &custom)
{
    KelvoBuddyData *data = custom.entry();
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("removeCustom");
    if (record.takes(ev)) {
        record.append(StandIn::Call{ev, {}}
                          .with(QLatin1String("display"), custom.getDisplay())
                          .with(QLatin1String("group"), data ? data->group : QString())
                          .with(QLatin1String("owner"), data ? data->owner : QString()));
    }
    for (int i = 0; i < d->customs.size(); ++i) {
        // Entries are matched by their shared data, not their text, so a twin with the same
        // display stays. An empty handle, or an entry already removed, matches nothing.
        if (d->customs.at(i).entry() == data) {
            // Handles held elsewhere keep the data alive and learn of the removal through
            // isValid(). It is set before removeAt(), which may drop the last reference and free
            // the data.
            data->valid = false;
            d->customs.removeAt(i);
            return;
        }
    }
}
