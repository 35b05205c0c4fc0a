// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_ROSTERSTATE_P_H
#define STANDIN_ROSTERSTATE_P_H

// What kelvo_roster keeps of the contact list, shared by its sources.

#include <kelvobuddy.h>
#include <kelvobuddycustom.h>
#include <kelvobuddygroup.h>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class KelvoAccountConnection;

class KelvoRosterPrivate
{
public:
    QHash<const KelvoAccountConnection *, QList<KelvoBuddy> > entries;
    // Each account's first contact of each id, so that the host finds a
    // contact in the same time however long the account's list.
    QHash<const KelvoAccountConnection *, QHash<QString, KelvoBuddy> > contactsById;
    QList<KelvoBuddyGroup> groups;
    QList<KelvoBuddyCustom> customs;
    // Renames take effect once what runs inside them is over.
    bool renamesApplyLate = false;
};

namespace StandIn {
namespace Internal {

// The one roster's state: the interface header gives a plugin no way to it.
KelvoRosterPrivate *rosterState();

} // namespace Internal
} // namespace StandIn

#endif // STANDIN_ROSTERSTATE_P_H
