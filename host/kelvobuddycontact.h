// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOBUDDYCONTACT_H
#define KELVOBUDDYCONTACT_H

#include "kelvobuddy.h"
#include "kelvofield.h"

#include <QtCore/QList>

// A contact of an account's roster, made from any roster entry. It is valid
// only when that entry is a usable contact.
class KELVO_DATA_EXPORT KelvoBuddyContact : public KelvoBuddy
{
public:
    KelvoBuddyContact();
    KelvoBuddyContact(const KelvoBuddy &buddy);

    bool isValid() const;

    QString getId() const;
    QList<KelvoField> getExtraInfo() const;
};

#endif // KELVOBUDDYCONTACT_H
