// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_REMINDERS_H
#define BONAVO_REMINDERS_H

namespace Bonavo {
namespace Internal {

// What tells the 14-day reminder from the 7-day one: its texts and its log
// lines (L1 to L8, in the order the branch writes them). Its group is the
// caller's.
struct AdvanceReminder
{
    const char *notificationTail;
    const char *mark;
    const char *log[8];
};

extern const AdvanceReminder reminder14;
extern const AdvanceReminder reminder7;

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_REMINDERS_H
