// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOBUDDYGROUP_H
#define KELVOBUDDYGROUP_H

#include "kelvobuddy.h"

// A roster group. Default-constructed, it names no group and is not valid;
// KelvoRoster::addGroup gives a valid one.
class KELVO_DATA_EXPORT KelvoBuddyGroup : public KelvoBuddy
{
public:
    KelvoBuddyGroup();
    explicit KelvoBuddyGroup(KelvoBuddyData *data); // host side
};

#endif // KELVOBUDDYGROUP_H
