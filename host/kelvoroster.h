// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOROSTER_H
#define KELVOROSTER_H

#include "kelvoarg.h"
#include "kelvobuddy.h"
#include "kelvobuddycontact.h"
#include "kelvobuddycustom.h"
#include "kelvobuddygroup.h"
#include "kelvoglobal.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class KelvoAccountConnection;
class KelvoRosterPrivate;

// The contact list: each account's entries in order, the groups, and the
// custom entries that plugins add to groups.
class KELVO_ROSTER_EXPORT KelvoRoster
{
public:
    static KelvoRoster *getInstance();

    QList<KelvoBuddy> getBuddiesForAccount(KelvoAccountConnection *account) const;

    // True when the entry is a contact that accepted the new name.
    bool renameBuddy(const KelvoBuddy &buddy, const QString &display);

    KelvoBuddyGroup addGroup(const QString &name);

    KelvoBuddyCustom addCustom(const QString &display, const QString &group, const QString &text3, const QString &owner,
                               const QHash<QString, KelvoArg> &args, const QString &text6, const QString &text7,
                               const QString &text8);
    QList<KelvoBuddyCustom> getCustomBuddiesByOwner(const QString &owner) const;
    void removeCustom(const KelvoBuddyCustom &custom);

private:
    KelvoRoster();
    ~KelvoRoster();

    KelvoRosterPrivate *d;
};

#endif // KELVOROSTER_H
