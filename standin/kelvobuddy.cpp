// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "buddydata_p.h"

#include <kelvobuddy.h>

// A counted handle to a KelvoBuddyData: copies share one entry, and the last handle to go deletes
// it.
KelvoBuddy::KelvoBuddy() : d(nullptr) {}

KelvoBuddy::KelvoBuddy(KelvoBuddyData *data) : d(data)
{
    if (d)
        d->ref.ref();
}

KelvoBuddy::KelvoBuddy(const KelvoBuddy &other) : d(other.d)
{
    if (d)
        d->ref.ref();
}

KelvoBuddy &KelvoBuddy::operator=(const KelvoBuddy &other)
{
    // The new reference is taken before the old one is dropped: if the sole handle is assigned to
    // itself, the other order would delete the data.
    if (other.d)
        other.d->ref.ref();
    if (d && !d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

KelvoBuddy::~KelvoBuddy()
{
    if (d && !d->ref.deref())
        delete d;
}

bool KelvoBuddy::isValid() const
{
    return d && d->valid;
}

QString KelvoBuddy::getDisplay() const
{
    return d ? d->display : QString();
}

KelvoBuddyData *KelvoBuddy::entry() const
{
    return d;
}
