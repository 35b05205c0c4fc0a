// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "buddydata_p.h"

#include <kelvobuddycontact.h>

// Views a buddy as a contact. Any buddy can be wrapped; the kind is checked at each access, so a
// group reads as invalid, with no id.
KelvoBuddyContact::KelvoBuddyContact() {}
KelvoBuddyContact::KelvoBuddyContact(const KelvoBuddy &buddy) : KelvoBuddy(buddy) {}

bool KelvoBuddyContact::isValid() const
{
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact && data->valid;
}

QString KelvoBuddyContact::getId() const
{
    // data->valid is not consulted: a contact marked invalid still gives its id.
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact ? data->contactId : QString();
}

QList<KelvoField> KelvoBuddyContact::getExtraInfo() const
{
    const KelvoBuddyData *data = entry();
    return data && data->kind == KelvoBuddyData::Contact ? data->extra : QList<KelvoField>();
}
