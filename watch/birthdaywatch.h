// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_BIRTHDAYWATCH_H
#define BONAVO_BIRTHDAYWATCH_H

#include "nameindex.h"
#include "watchcontext.h"

#include <kelvobuddygroup.h>
#include <kelvofield.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

class KelvoAccountConnection;
class KelvoBuddyContact;
class KelvoPlugin;
class KelvoRoster;
class QTextCodec;

namespace Bonavo {
namespace Internal {

struct AdvanceReminder;
class BirthdayCalendar;

// The special roster groups, made at load when the user asked for them;
// until then not valid, and no entry goes into them. The plugin object
// holds them; the watch reads them through a reference.
struct SpecialGroups
{
    KelvoBuddyGroup in14;
    KelvoBuddyGroup in7;
    KelvoBuddyGroup today;
};

// The birthday watch: the scan of the rosters at every tick, the 14-day,
// 7-day and birthday reminders, the register of the contacts handled since
// the last reset, and the reset that gives the roster back. The plugin
// object holds one and drives it: a tick at each of its timer events while
// it is loaded, a reset at unload and at quit. The watch reaches the
// messenger through the plugin's KelvoPlugin part and the host's
// singletons, and the plugin shell through its WatchContext.
class BirthdayWatch
{
    Q_DISABLE_COPY(BirthdayWatch)

public:
    BirthdayWatch(KelvoPlugin &plugin, WatchContext &context, const SpecialGroups &groups);

    // One scan of the rosters.
    void tick();
    // A tick or a reset is under way: a tick the messenger delivers from
    // inside one of its calls must do nothing.
    bool isBusy() const { return m_busy; }

    // Clear_grupy(), ClearMarks() and ClearBDB(): the plugin's entries,
    // marks and register go. At the first tick of a date, at unload and at
    // quit.
    void reset();
    // Resets so far: a caller whose host call may have run the messenger's
    // event loop sees by it whether a reset came from in there.
    int resetCount() const { return m_resets; }
    bool resetSince(int count) const { return m_resets != count; }

    // Empties the register of contacts handled since the last reset (see
    // checkBdb()). ClearBDB(), Clear_grupy(), checkBdb() and bdb are the
    // names they had in the messenger's era ("BDB" for the birthday
    // database, "grupy" Polish for groups), kept: the log still writes two
    // of them, and readers of old logs and of the original code find them
    // by these names.
    void ClearBDB();

private:
    // The scan, a step at a time. What a step tells the walk: go on with
    // the next field, or end the tick, a contact handed on to its reminder
    // or a reset come from inside a host call.
    enum Step { Next, Handled, Stop };

    void scan();
    // At the first tick of a date, the reset. False when the tick ends
    // there.
    bool turnDate();
    // An account's turn: the fields of its valid contacts, in order.
    Step scanAccount(KelvoRoster *roster, KelvoAccountConnection *account, const BirthdayCalendar &calendar,
                     int resetCount);
    // A field of a contact: a birthday, and the contact old enough?
    Step scanField(const KelvoField &field, const KelvoBuddyContact &contact, KelvoAccountConnection *account,
                   const BirthdayCalendar &calendar, int resetCount);
    // A contact whose birthday is this many days away: not in the register,
    // and due a reminder today?
    Step handOn(qint64 days, const KelvoBuddyContact &contact, KelvoAccountConnection *account, const KelvoField &grupa,
                const KelvoField &bday);

    // Shared steps of the three reminders. Each reminder decodes its texts
    // through the one codec the scan looked up for it (see handOn()).
    void notifyUser(const QString &text);
    // Both false when a reset ran inside one of their host calls, and the
    // branch ends: no mark is put after it, and an entry the host made
    // after it is taken off again.
    bool markContact(const KelvoBuddyContact &contact, const QString &suffix, QTextCodec *codec, int resetCount);
    bool addGroupEntry(const KelvoBuddyContact &contact, const QString &suffix, const KelvoBuddyGroup &group,
                       int resetCount);

    void remindInAdvance(const AdvanceReminder &reminder, const KelvoBuddyGroup &group,
                         const KelvoBuddyContact &contact, const QString &key, QTextCodec *codec,
                         const KelvoField &grupa, const KelvoField &bday);
    void celebrateToday(const KelvoBuddyContact &contact, KelvoAccountConnection *account, const QString &key,
                        QTextCodec *codec, const KelvoField &grupa, const KelvoField &bday);

    // The register. A contact is in it by its display name or by its
    // account and id (see contactKey()); with an empty key, by its name
    // alone.
    bool checkBdb(QString name, const QString &key);
    void addToBdb(const QString &name, const QString &key);

    // Restoration of the roster.
    void Clear_grupy();
    void ClearMarks();
    // Of the accounts logged in now, or of that one account alone.
    void clearMarksOf(KelvoAccountConnection *only);
    // The name as ClearMarks() leaves it, worked out in memory.
    static QString restoredName(const QString &name, const QString &todayMark);
    // Takes off what an earlier day left on an account that was logged out
    // at the last reset, once, the first time a tick finds it logged in.
    void firstSight(KelvoAccountConnection *account);

    void writeLog(const char *line) { m_context.writeLog(line); }

    KelvoPlugin &m_plugin;
    WatchContext &m_context;
    const SpecialGroups &m_groups;

    // The text of the date of the last reset: a tick on another date resets
    // first. It and bdb keep their names of the messenger's era, without the
    // prefix of the other members.
    QString lastScanDate;
    QList<QString> bdb;
    // The names of bdb, so that a lookup costs the same however many there
    // are, and the contacts' keys; kept with bdb by addToBdb() and ClearBDB()
    // alone.
    NameIndex m_bdbIndex;
    NameIndex m_bdbKeys;

    bool m_busy;
    // Resets so far; see resetSince().
    int m_resets;
    // The date the scan is working on, fixed at the start of each tick.
    QDate m_scanDate;
    // The ids of the accounts the last reset found logged in; the others
    // may still carry an earlier day's marks.
    QSet<QString> m_resetAccounts;
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_BIRTHDAYWATCH_H
