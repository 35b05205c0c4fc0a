// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// World times are read by hand (parseTime): QDateTime::fromString with
// Qt::ISODate takes shapes a world file refuses (a date alone, fractions of
// a second) and puts a local time the zone skips or repeats on one instant
// without a word, where the reader must say which.
#include "jsonwalker.h"

#include "quoting.h"
#include "zonepin.h"

#include <cmath>
#include <limits>

namespace KelvoSim {

namespace {

// The digits of text from `from` on, count of them, as a number; -1 unless
// all are ASCII digits.
int digits(const QString &text, int from, int count)
{
    // The caller must have made sure that from + count lies within text. With at most four digits
    // asked for, as in parseTime(), the number cannot overflow an int.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Words for the "expected ..., found ..." messages. A bool is named by its value, and the default
// case covers Undefined, the value of an absent key.
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("nothing");
    }
}

// Builds the path that messages give, one step at a time. An empty place is the top of the file
// and adds no dot: item("accounts", 0) gives accounts[0], and member() with "name" then gives
// accounts[0].name.
QString member(const QString &place, const QString &key)
{
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

QString item(const QString &place, int index)
{
    return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// The text's length picks the form: exactly 19 characters are a local time, anything longer must
// end in an offset. Only the local form sets kind, so a caller that reads it afterwards must give
// it a value first. Besides TimeRead, only TimeSkipped may have written to out.
TimeFault parseTime(const QString &text, LocalTimes *localTimes, QDateTime *out, WallTime *kind)
{
    static const char shape[] = "0000-00-00T00:00:00";
    const int length = int(sizeof shape) - 1;
    if (text.size() < length)
        return TimeMisshapen;
    // Only the separators are compared here. The places marked 0 are checked by digits() further
    // down.
    for (int i = 0; i < length; ++i) {
        if (shape[i] != '0' && text.at(i) != QLatin1Char(shape[i]))
            return TimeMisshapen;
    }
    // digits() answers -1 for anything but digits. QDate takes -1 as a valid year before year 1,
    // so the test on year() is what refuses such a text. A month, day, hour, minute or second of
    // -1 is invalid in itself.
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (!date.isValid() || date.year() < 1 || !QTime::isValid(hour, minute, second))
        return TimeMisshapen;
    const QTime wall(hour, minute, second);
    if (text.size() == length) {
        *out = localTimes->at(date, wall, kind);
        // Without kind there is no way to tell a skipped time, and it counts as read.
        return kind && *kind == WallTime::Skipped ? TimeSkipped : TimeRead;
    }

    int offset = 0; // seconds east of UTC
    if (text.size() == length + 1 && text.at(length) == QLatin1Char('Z')) {
        offset = 0;
    } else {
        // The text is longer than 19 characters here, so this position exists. The size is tested
        // first below, before the colon's position is looked at.
        const QChar sign = text.at(length);
        if (text.size() != length + 6 || (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
            || text.at(length + 3) != QLatin1Char(':')) {
            return TimeMisshapen;
        }
        const int offsetHours = digits(text, length + 1, 2);
        const int offsetMinutes = digits(text, length + 4, 2);
        // The test for -1 must come before the sum: "+x0:30" would otherwise give (-1 * 60 + 30) *
        // 60 = -1800, a plausible offset.
        if (offsetHours < 0 || offsetMinutes < 0 || offsetMinutes > 59)
            return TimeMisshapen;
        // "+05:30" gives (5 * 60 + 30) * 60 = 19800. The limit is tested before the sign is
        // applied and so holds both ways: 14:00 is 50400 and passes, 14:01 is 50460 and does not.
        offset = (offsetHours * 60 + offsetMinutes) * 60;
        if (offset > 14 * 3600)
            return TimeOffsetTooFar;
        if (sign == QLatin1Char('-'))
            offset = -offset;
    }
    // The wall time is first taken as UTC and then moved by the offset: 12:00:00+02:00 is 12:00
    // less 7200 seconds, 10:00 UTC. The zone of this machine comes in only with the next line.
    const qint64 utc = QDateTime(date, wall, Qt::UTC).toMSecsSinceEpoch() - qint64(offset) * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime);
    // A valid date can leave the range on the way to local time: 9999-12-31T23:59:59-01:00 falls
    // in the year 10000 where local time is UTC.
    if (local.date().year() < 1 || local.date().year() > 9999)
        return TimeBeyondYears;
    *out = local;
    return TimeRead;
}

// Asks for no kind, so a local time that the zone skips is accepted here, while time() refuses it.
QDateTime parseTime(const QString &text, LocalTimes *localTimes)
{
    QDateTime time;
    return parseTime(text, localTimes, &time) == TimeRead ? time : QDateTime();
}

// Returns false so that a caller can report and leave in one statement. A later call replaces the
// message, so reading has to stop at the first false for the first fault to stand.
bool JsonWalker::fail(const QString &place, const QString &what)
{
    m_error = place.isEmpty() ? m_fileName + QStringLiteral(": ") + what
                              : m_fileName + QStringLiteral(": ") + place + QStringLiteral(": ") + what;
    return false;
}

// Stops at the first unknown key in the object's own key order, which need not be the order in the
// file.
bool JsonWalker::onlyKeys(const QJsonObject &object, const QString &place, const QStringList &allowed)
{
    for (QJsonObject::const_iterator it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            return fail(member(place, it.key()), QStringLiteral("unknown key"));
    }
    return true;
}

bool JsonWalker::fetch(const QJsonObject &object, const QString &place, const QString &key, Need need,
                       QJsonValue *value)
{
    *value = object.value(key);
    // Only an absent key is Undefined. A null in the file passes here, even for a required key,
    // and is left to the type check that follows.
    if (value->isUndefined() && need == Required)
        return fail(member(place, key), QStringLiteral("missing (required)"));
    return true;
}

bool JsonWalker::textValue(const QJsonValue &value, const QString &place, QString *out)
{
    if (!value.isString())
        return fail(place, QStringLiteral("expected a string, found ") + typeName(value));
    *out = value.toString();
    return true;
}

// An absent optional key is a success that leaves out as it was, so the caller can put a default
// there beforehand. flag() and list() do the same.
bool JsonWalker::text(const QJsonObject &object, const QString &place, const QString &key, Need need, QString *out)
{
    QJsonValue value;
    if (!fetch(object, place, key, need, &value))
        return false;
    return value.isUndefined() || textValue(value, member(place, key), out);
}

bool JsonWalker::flag(const QJsonObject &object, const QString &place, const QString &key, bool *out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return fail(member(place, key), QStringLiteral("expected true or false, found ") + typeName(value));
    *out = value.toBool();
    return true;
}

// The key is always required. out and given are written only once everything has succeeded.
bool JsonWalker::time(const QJsonObject &object, const QString &place, const QString &key, QDateTime *out,
                      QString *given)
{
    QJsonValue value;
    QString text;
    if (!fetch(object, place, key, Required, &value) || !textValue(value, member(place, key), &text))
        return false;
    QDateTime result;
    // parseTime() leaves this alone for a text with an offset, which names a single instant and
    // needs no note even in a repeated hour.
    WallTime kind = WallTime::Once;
    switch (parseTime(text, &m_localTimes, &result, &kind)) {
    case TimeRead:
        if (kind == WallTime::Twice) {
            const QDate date = result.date();
            const QTime wall = result.time();
            // Finds the offset of the second occurrence by looking at the zone a day later, after
            // the change. If clocks go back from +02:00 to +01:00 at 03:00, 02:30 comes twice;
            // 02:30 UTC on the next day has +01:00. The full 24 hours outweigh the error of taking
            // a wall time as UTC.
            const qint64 utcWall = QDateTime(date, wall, Qt::UTC).toMSecsSinceEpoch();
            const int after
                = QDateTime::fromMSecsSinceEpoch(utcWall + qint64(24) * 3600 * 1000, Qt::LocalTime).offsetFromUtc();
            // The text has no offset of its own here, so adding one gives a time that can be
            // written in the file to mean the second occurrence.
            m_notes.append(m_fileName + QStringLiteral(": ") + member(place, key) + QStringLiteral(": ") + quoted(text)
                           + QStringLiteral(" comes twice in %1 (%2): taken as the first, %3; the second is %4")
                                 .arg(localZoneName(), clockChangeNear(date, wall), timeWithOffset(result),
                                      text + offsetText(after)));
        }
        break;
    case TimeSkipped:
        // The fixed positions can be cut out without a check, as only a text of the exact local
        // form gets this far.
        return fail(member(place, key),
                    quoted(text)
                        + QStringLiteral(" does not exist in %1: %2")
                              .arg(localZoneName(), clockChangeNear(QDate::fromString(text.left(10), Qt::ISODate),
                                                                    QTime::fromString(text.mid(11, 8)))));
    case TimeMisshapen:
        return fail(member(place, key),
                    quoted(text)
                        + QStringLiteral(" is not a valid time (YYYY-MM-DDTHH:MM:SS, local, or with its UTC offset "
                                         "after it: Z, +HH:MM or -HH:MM)"));
    case TimeOffsetTooFar:
        return fail(member(place, key), quoted(text) + QStringLiteral(": the UTC offset ") + text.mid(19)
                                            + QStringLiteral(" is not one from -14:00 to +14:00"));
    case TimeBeyondYears:
        return fail(member(place, key),
                    quoted(text) + QStringLiteral(" falls outside the years 1 to 9999 in local time"));
    }
    *out = result;
    if (given)
        *given = text;
    return true;
}

// Checks only that the value is an array. Its entries are left for the caller to check.
bool JsonWalker::list(const QJsonObject &object, const QString &place, const QString &key, QJsonArray *out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(member(place, key), QStringLiteral("expected an array, found ") + typeName(value));
    *out = value.toArray();
    return true;
}

bool JsonWalker::objectAt(const QJsonValue &value, const QString &place, QJsonObject *out)
{
    if (!value.isObject())
        return fail(place, QStringLiteral("expected an object, found ") + typeName(value));
    *out = value.toObject();
    return true;
}

bool JsonWalker::dateValue(const QJsonValue &value, const QString &place, QDate *out)
{
    // Null is a valid answer that means no date, handed on as an invalid QDate. The caller has to
    // allow for it.
    if (value.isNull()) {
        *out = QDate();
        return true;
    }
    if (!value.isString())
        return fail(place, QStringLiteral("expected a date or null, found ") + typeName(value));
    const QString text = value.toString();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Writing the date out again must give the same text, which refuses any spelling that the
    // parser takes more loosely than the format says.
    if (!date.isValid() || date.toString(QStringLiteral("yyyy-MM-dd")) != text)
        return fail(place, quoted(text) + QStringLiteral(" is not a valid date (YYYY-MM-DD)"));
    *out = date;
    return true;
}

bool JsonWalker::integerValue(const QJsonValue &value, const QString &place, int minimum, int maximum,
                              const QString &rangeNote, int *out)
{
    const double number = value.toDouble();
    if (!value.isDouble())
        return fail(place, QStringLiteral("expected an integer, found ") + typeName(value));
    // JSON numbers arrive as doubles: 2.0 passes as 2, 2.5 does not. The limits of int must hold
    // before the cast at the end, which is undefined for a double that does not fit.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        return fail(place, QStringLiteral("expected an integer, found ") + QString::number(number));
    }
    // Both bounds are allowed values. rangeNote follows the range directly, so it has to bring its
    // own space or punctuation.
    if (number < minimum || number > maximum) {
        return fail(place, QString::number(number) + QStringLiteral(" is outside %1..%2").arg(minimum).arg(maximum)
                               + rangeNote);
    }
    *out = static_cast<int>(number);
    return true;
}

} // namespace KelvoSim
