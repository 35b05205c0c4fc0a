// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOBUDDYCUSTOM_H
#define KELVOBUDDYCUSTOM_H

#include "kelvobuddy.h"

// An entry that a plugin put into a roster group, recorded with its owner.
class KELVO_DATA_EXPORT KelvoBuddyCustom : public KelvoBuddy
{
public:
    KelvoBuddyCustom(const KelvoBuddyCustom &other);
    KelvoBuddyCustom &operator=(const KelvoBuddyCustom &other);
    ~KelvoBuddyCustom();

    explicit KelvoBuddyCustom(KelvoBuddyData *data); // host side
};

#endif // KELVOBUDDYCUSTOM_H
