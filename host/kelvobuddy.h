// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOBUDDY_H
#define KELVOBUDDY_H

#include "kelvoglobal.h"

#include <QtCore/QString>

class KelvoBuddyData;

// A roster entry. A KelvoBuddy is a handle: every copy names the same entry,
// so a rename made through one copy is seen through all of them. A
// default-constructed handle names nothing and is not valid.
class KELVO_DATA_EXPORT KelvoBuddy
{
public:
    KelvoBuddy();
    KelvoBuddy(const KelvoBuddy &other);
    KelvoBuddy &operator=(const KelvoBuddy &other);
    virtual ~KelvoBuddy();

    virtual bool isValid() const;
    virtual QString getDisplay() const;

    // Host side: the entry behind the handle.
    explicit KelvoBuddy(KelvoBuddyData *data);
    KelvoBuddyData *entry() const;

private:
    KelvoBuddyData *d;
};

#endif // KELVOBUDDY_H
