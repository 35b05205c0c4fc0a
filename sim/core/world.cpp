// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "world.h"

#include <settingstable.h>

namespace KelvoSim {

namespace {
// Holds the rules a world rests on: the names of its actions, the settings the plugin knows, and
// the way from a wall-clock reading to an instant in the process's zone. localTime() finds the
// instant by trying the UTC offsets in force a day before and a day after; LocalTimes::at() spares
// most of that work on dates away from a clock change, and clockChangeNear() puts such a change
// into words. Names and Action::Kind are tied by position alone, so this table must keep the order
// of the enum.
const char *const actionNameTable[] = {
    "load", "unload", "quit", "login", "logout", "set", "rename", "protocol",
};
const int actionCount = sizeof actionNameTable / sizeof actionNameTable[0];
// In LocalTimes' table: the offset changes on that date. No zone has it.
const int offsetChanges = -1000000;
} // namespace

// A flag comes out only when it is set, so a protocol action with its usual arguments shows do and
// id and nothing more.
QList<QPair<QString, QVariant> > Action::fields() const
{
    QList<QPair<QString, QVariant> > result;
    result.append(qMakePair(QStringLiteral("do"), QVariant(actionName(kind))));
    switch (kind) {
    case Login:
    case Logout:
        result.append(qMakePair(QStringLiteral("account"), QVariant(account)));
        break;
    case Set:
        result.append(qMakePair(QStringLiteral("key"), QVariant(key)));
        result.append(qMakePair(QStringLiteral("value"), value));
        break;
    case Rename:
        result.append(qMakePair(QStringLiteral("account"), QVariant(account)));
        result.append(qMakePair(QStringLiteral("contact"), QVariant(contact)));
        result.append(qMakePair(QStringLiteral("display"), QVariant(display)));
        break;
    case Protocol:
        result.append(qMakePair(QStringLiteral("id"), QVariant(protocol)));
        if (shortArgs)
            result.append(qMakePair(QStringLiteral("args"), QVariant(QStringLiteral("short"))));
        break;
    case Quit:
        if (worldEnd)
            result.append(qMakePair(QStringLiteral("worldEnd"), QVariant(true)));
        break;
    case Load:
    case Unload:
        break;
    }
    return result;
}

// Built on the first call and not changed after, so the pointers into it that findSettingKey()
// returns stay valid.
const QList<SettingKey> &settingKeys()
{
    // The plugin's own table, in the order it registers its fields.
    static const QList<SettingKey> keys = [] {
        using Bonavo::Internal::SettingSpec;
        QList<SettingKey> known;
        for (const SettingSpec &spec : Bonavo::Internal::settingSpecs) {
            const QMetaType::Type type = spec.kind == SettingSpec::CheckBox  ? QMetaType::Bool
                                         : spec.kind == SettingSpec::SpinBox ? QMetaType::Int
                                                                             : QMetaType::QString;
            known.append({spec.key, type, spec.minimum, spec.maximum});
        }
        return known;
    }();
    return keys;
}

// The comparison is case-sensitive. A name the table lacks gives null, which callers must check
// for.
const SettingKey *findSettingKey(const QString &key)
{
    for (const SettingKey &known : settingKeys()) {
        if (key == QLatin1String(known.key))
            return &known;
    }
    return nullptr;
}

// The days are added first, then the years taken off: from 2028-02-28, 1 day gives 2028-02-29, and
// 28 years back is 2000-02-29, in a leap year too.
QDate birthdayFromStart(const QDate &firstDate, int days)
{
    return firstDate.addDays(days).addYears(-BirthdayFromStartAge);
}

QString idleWorldWarning(const World &world)
{
    for (const Action &action : world.actions) {
        if (action.kind == Action::Load)
            return QString();
    }
    return QStringLiteral("the world never loads the plugin: it stays idle");
}

QString actionName(Action::Kind kind)
{
    return QString::fromLatin1(actionNameTable[kind]);
}

bool actionKind(const QString &name, Action::Kind *kind)
{
    // The position of the match is the enum value. Without a match *kind is left as it was.
    for (int i = 0; i < actionCount; ++i) {
        if (name == QLatin1String(actionNameTable[i])) {
            *kind = static_cast<Action::Kind>(i);
            return true;
        }
    }
    return false;
}

QStringList actionNames()
{
    QStringList names;
    for (int i = 0; i < actionCount; ++i)
        names.append(QString::fromLatin1(actionNameTable[i]));
    return names;
}

QDateTime localTime(const QDate &date, const QTime &time)
{
    // The reading is taken as if it were UTC; the instant wanted is this value less the local
    // offset.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 day = qint64(24) * 3600 * 1000;
    // Any change of the local offset near that time lies between the offsets
    // in force a day before and a day after it.
    const int offsets[2] = {
        QDateTime::fromMSecsSinceEpoch(wall - day, Qt::LocalTime).offsetFromUtc(),
        QDateTime::fromMSecsSinceEpoch(wall + day, Qt::LocalTime).offsetFromUtc(),
    };
    QDateTime first;
    // A candidate counts only if the local clock really reads date and time at it. Where +02:00
    // gives way to +01:00 at 01:00 UTC on 2026-10-25, 02:30 gives 00:30 and 01:30 UTC; both read
    // 02:30, and the earlier is kept.
    for (int offset : offsets) {
        const QDateTime candidate = QDateTime::fromMSecsSinceEpoch(wall - qint64(offset) * 1000, Qt::LocalTime);
        if (candidate.date() == date && candidate.time() == time && (!first.isValid() || candidate < first))
            first = candidate;
    }
    if (first.isValid())
        return first;
    // Skipped: read with the offset from before the change.
    return QDateTime::fromMSecsSinceEpoch(wall - qint64(offsets[0]) * 1000, Qt::LocalTime);
}

namespace {
// Whether the first instant of a wall time, as localTime() gives it, is
// the only one, or none (skipped), or the first of two.
WallTime wallTimeKind(const QDate &date, const QTime &time, const QDateTime &first)
{
    // localTime() returns another reading only when no instant shows the one asked for.
    if (first.date() != date || first.time() != time)
        return WallTime::Skipped;
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 day = qint64(24) * 3600 * 1000;
    const int after = QDateTime::fromMSecsSinceEpoch(wall + day, Qt::LocalTime).offsetFromUtc();
    // The offset from after a change gives the later of two instants. On an ordinary day it is the
    // offset that first has too, so other equals first and the time comes once.
    const QDateTime other = QDateTime::fromMSecsSinceEpoch(wall - qint64(after) * 1000, Qt::LocalTime);
    return other != first && other.date() == date && other.time() == time ? WallTime::Twice : WallTime::Once;
}

QString clockText(const QDateTime &wall)
{
    return wall.toString(wall.time().second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
}
} // namespace

// Searches the two days around the time by halving. The offsets at their ends must differ for the
// answer to mean anything, as they do for a time that LocalTimes::at() reports as Skipped or
// Twice.
QString clockChangeNear(const QDate &date, const QTime &time)
{
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 day = qint64(24) * 3600 * 1000;
    qint64 low = wall - day;
    qint64 high = wall + day;
    const int before = QDateTime::fromMSecsSinceEpoch(low, Qt::LocalTime).offsetFromUtc();
    const int after = QDateTime::fromMSecsSinceEpoch(high, Qt::LocalTime).offsetFromUtc();
    // low stays on an instant with the old offset, high on one past the change; 48 hours shrink
    // below a second in 18 halvings.
    while (high - low > 1000) {
        const qint64 middle = low + (high - low) / 2;
        if (QDateTime::fromMSecsSinceEpoch(middle, Qt::LocalTime).offsetFromUtc() == before)
            low = middle;
        else
            high = middle;
    }
    const qint64 change = high / 1000 * 1000;
    // Adding an offset and reading the result as UTC shows the local clock: a change at 01:00 UTC
    // from +02:00 to +01:00 goes from 03:00 to 02:00.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(change + qint64(before) * 1000, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(change + qint64(after) * 1000, Qt::UTC);
    const QString back = after < before ? QStringLiteral("back ") : QString();
    // A change at midnight can cross into another date, back from 00:00 to 23:00 the day before,
    // so each reading then gets its own date.
    if (from.date() != to.date()) {
        return QStringLiteral("the clocks go %1from %2 on %3 to %4 on %5")
            .arg(back, clockText(from), from.date().toString(Qt::ISODate), clockText(to),
                 to.date().toString(Qt::ISODate));
    }
    return QStringLiteral("the clocks go %1from %2 to %3 on %4")
        .arg(back, clockText(from), clockText(to), from.date().toString(Qt::ISODate));
}

// The first time on a date costs two calls of localTime(); later ones are plain arithmetic if the
// offset holds. The dates beside a change are marked offsetChanges as well and take the longer
// path, where wallTimeKind() still finds their times to come once.
QDateTime LocalTimes::at(const QDate &date, const QTime &time, WallTime *kind)
{
    if (kind)
        *kind = WallTime::Once;
    QHash<qint64, int>::const_iterator known = m_offsetOfDay.constFind(date.toJulianDay());
    if (known == m_offsetOfDay.constEnd()) {
        // The same offset from a day before the date to a day after it: no
        // change comes near any time of the date.
        const int before = localTime(date.addDays(-1), QTime(0, 0)).offsetFromUtc();
        const int after = localTime(date.addDays(1), QTime(23, 59, 59)).offsetFromUtc();
        known = m_offsetOfDay.insert(date.toJulianDay(), before == after ? before : offsetChanges);
    }
    if (known.value() == offsetChanges) {
        const QDateTime first = localTime(date, time);
        if (kind)
            *kind = wallTimeKind(date, time, first);
        return first;
    }
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(wall - qint64(known.value()) * 1000, Qt::LocalTime);
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString timeWithOffset(const QDateTime &time)
{
    return timeText(time) + offsetText(time.offsetFromUtc());
}

QString offsetText(int secondsEastOfUtc)
{
    // The sign is printed apart from the size, so that hours and minutes are split from a positive
    // number: -12600 gives 210 minutes and -03:30.
    const int minutes = qAbs(secondsEastOfUtc) / 60;
    return QString::asprintf("%c%02d:%02d", secondsEastOfUtc < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

} // namespace KelvoSim
