// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvobuddycustom.h>

// Passes construction, copying and assignment on to KelvoBuddy, which does the reference counting,
// so copies refer to the same entry.
KelvoBuddyCustom::KelvoBuddyCustom(KelvoBuddyData *data) : KelvoBuddy(data) {}
KelvoBuddyCustom::KelvoBuddyCustom(const KelvoBuddyCustom &other) : KelvoBuddy(other) {}
KelvoBuddyCustom &KelvoBuddyCustom::operator=(const KelvoBuddyCustom &other)
{
    KelvoBuddy::operator=(other);
    return *this;
}
KelvoBuddyCustom::~KelvoBuddyCustom() {}
