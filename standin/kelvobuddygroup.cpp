// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvobuddygroup.h>

KelvoBuddyGroup::KelvoBuddyGroup() {}
KelvoBuddyGroup::KelvoBuddyGroup(KelvoBuddyData *data) : KelvoBuddy(data) {}
