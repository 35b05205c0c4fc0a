// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_ROSTERCONTROL_H
#define STANDIN_ROSTERCONTROL_H

#include <kelvobuddy.h>
#include <kelvobuddycustom.h>
#include <kelvobuddygroup.h>
#include <kelvofield.h>
#include <kelvoglobal.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KelvoAccountConnection;

// The host's side of kelvo_roster. Semantics:
//
// - Each account has its entries in order of addition. renameBuddy succeeds
//   (and returns true) only for a contact entry that accepts renames; every
//   handle of the entry then shows the new name.
// - addGroup of a name that already names a group returns that group; either
//   way the call is recorded.
// - addCustom always adds a new entry, in order of addition, owned by its
//   fourth argument; removeCustom takes it off the roster (its handles stop
//   being valid). Removing an entry that is not on the roster changes nothing
//   but is still recorded.
namespace StandIn {

struct KELVO_ROSTER_EXPORT ContactSpec
{
    QString id;
    QString display;
    QList<KelvoField> extra;
    bool valid = true;
    bool renamable = true;
};

KELVO_ROSTER_EXPORT KelvoBuddy addContact(KelvoAccountConnection *account, const ContactSpec &spec);
KELVO_ROSTER_EXPORT KelvoBuddy findContact(KelvoAccountConnection *account, const QString &contactId);
KELVO_ROSTER_EXPORT QString contactId(const KelvoBuddy &buddy);

// A rename by the host itself (a server update, the user): not recorded.
KELVO_ROSTER_EXPORT void setDisplay(const KelvoBuddy &buddy, const QString &display);

// A host fault: from now on (until resetHost()) renameBuddy gives the entry
// its new name only once what runs inside the call (Record::runInside()) is
// over, as a messenger whose rename waits for a dialog or for its server
// and runs its event loop meanwhile. Off, the entry takes the name first.
KELVO_ROSTER_EXPORT void setRenamesApplyLate(bool late);

// The roster as it is at one moment, in plain values: what host programs and
// tests show of it and check it against.
struct KELVO_ROSTER_EXPORT RosterSnapshot
{
    struct Contact
    {
        QString id;
        QString display;
        bool valid;              // a usable contact
        QList<KelvoField> extra; // as the plugin reads it
    };
    struct Account
    {
        QString id;
        QString protocol; // empty for none
        bool loggedIn;
        QList<Contact> contacts; // in order of addition
    };
    // A custom entry, in the group of that name.
    struct Entry
    {
        QString display;
        QString group;
        QString owner;
    };

    QList<Account> accounts; // every account, in order of addition
    QStringList groups;      // the groups' names, in order of creation
    QList<Entry> entries;    // in order of addition
};

KELVO_ROSTER_EXPORT RosterSnapshot rosterSnapshot();

KELVO_ROSTER_EXPORT QList<KelvoBuddyGroup> groups();
KELVO_ROSTER_EXPORT QList<KelvoBuddyCustom> customs();
KELVO_ROSTER_EXPORT QString customGroup(const KelvoBuddy &custom);
KELVO_ROSTER_EXPORT QString customOwner(const KelvoBuddy &custom);

// Empties the whole host: roster, accounts, protocols, refused connections,
// the record, the actions waiting to run inside a call and the wishes the
// plugin remembers for the process, as a messenger started anew. Plugin
// objects and their settings stay.
KELVO_ROSTER_EXPORT void resetHost();

} // namespace StandIn

#endif // STANDIN_ROSTERCONTROL_H
