// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_WORLD_H
#define KELVOSIM_WORLD_H

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// A world: the host as it stands when the plugin library is loaded, and what
// the host does to the plugin afterwards. A world file gives its times as
// local wall-clock times, without an offset (see localTime()) or with the
// UTC offset that says which instant they are; they are kept as the
// instants they mean (local QDateTimes), so that the simulated clock runs
// as a real one does: across the autumn change an hour of the wall clock
// comes twice, across the spring change one is skipped.
namespace KelvoSim {

struct ExtraField
{
    QString id;
    bool isDate = true; // a date field ("date", possibly null), else a text field
    QDate date;
    QString text;
    // A birthday given as days from the run's first date ("birthdayInDays"):
    // date is set when the run starts, by birthdayFromStart().
    bool fromStart = false;
    int daysFromStart = 0;
};

struct Contact
{
    QString id;
    QString display;
    QList<ExtraField> extra;
    bool valid = true;
    bool renamable = true;
};

struct Account
{
    QString id;
    QString protocol; // empty: the account gives no protocol
    bool loggedIn = true;
    QList<Contact> contacts;
};

struct Action
{
    enum Kind { Load, Unload, Quit, Login, Logout, Set, Rename, Protocol };

    QDateTime at;
    Kind kind = Load;
    QString account;        // login, logout, rename
    QString contact;        // rename
    QString display;        // rename
    QString key;            // set
    QVariant value;         // set: bool, int or QString as the key takes
    QString protocol;       // protocol
    bool shortArgs = false; // protocol: "protocol_loaded" with one argument only
    bool worldEnd = false;  // quit: the host quits because the world ends

    // The action as the event stream shows it: "do" first, then the keys
    // the action's kind takes.
    QList<QPair<QString, QVariant> > fields() const;
};

struct World
{
    QDateTime start;
    QDateTime end;
    QString pluginId = QStringLiteral("bonavo");
    QList<QPair<QString, QVariant> > settings; // in the order of settingKeys()
    QStringList protocols;
    QList<Account> accounts;
    QList<Action> actions; // in time order, equal times in file order
};

// "birthdayInDays": the day that many days after the run's first date, in
// the year BirthdayFromStartAge years before, so that the contact is of age
// for the plugin's default minimum and a 29 February stays one.
const int BirthdayFromStartAge = 28;
const int MaxBirthdayInDays = 366;
QDate birthdayFromStart(const QDate &firstDate, int days);

// The settings the host holds for the plugin, and the type each one takes.
struct SettingKey
{
    const char *key;
    QMetaType::Type type; // Bool, Int or QString
    int minimum;          // Int: the range of the host's spin box
    int maximum;
};
// Known before the plugin loads, from the plugin's own table of its
// settings (shell/settingstable.h); tst_worldsettings holds them to the
// fields the plugin registers.
const QList<SettingKey> &settingKeys();
const SettingKey *findSettingKey(const QString &key);

// "the world never loads the plugin: it stays idle" for a world without a
// load action, else empty.
QString idleWorldWarning(const World &world);

QString actionName(Action::Kind kind);
bool actionKind(const QString &name, Action::Kind *kind);
QStringList actionNames();

// The instant a local wall-clock time of a world means, in the zone the
// process runs in. A time that comes twice (the autumn hour) means the
// first, still in summer time; a time that is skipped (the spring hour)
// means the wall clock read as if it had not been put forward, which is the
// same time of day an hour on (02:30 becomes 03:30 summer time).
QDateTime localTime(const QDate &date, const QTime &time);

// localTime() for the many times of one world file: each asks the system for
// the local offset, and a date on which it does not change is asked about
// once.
// What the zone makes of a wall-clock time: it shows it once, skips it (the
// spring change) or shows it twice (the autumn change).
enum class WallTime { Once, Skipped, Twice };

class LocalTimes
{
public:
    // With kind, also what the zone does with that time.
    QDateTime at(const QDate &date, const QTime &time, WallTime *kind = nullptr);

private:
    QHash<qint64, int> m_offsetOfDay; // by Julian day; see world.cpp
};

// For a wall-clock time near a change of the clocks: "the clocks go from
// 00:00 to 01:00 on 2026-03-08", "the clocks go back from 03:00 to 02:00
// on 2026-10-25".
QString clockChangeNear(const QDate &date, const QTime &time);

// "YYYY-MM-DDTHH:MM:SS" as the time's own clock reads (a world's and a run's
// are local), the form of every time in a world.
QString timeText(const QDateTime &time);
// The same with the UTC offset in force then, ISO 8601
// ("2026-10-25T02:00:00+01:00"): the form of the stream's times, which sort
// as the run went whatever the clocks did.
QString timeWithOffset(const QDateTime &time);
// "+01:00", "-03:30", "+00:00".
QString offsetText(int secondsEastOfUtc);

} // namespace KelvoSim

#endif // KELVOSIM_WORLD_H
