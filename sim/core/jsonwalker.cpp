/*
 * Checks parsed JSON values against the type, shape and range a reader expects, and copies them
 * out through pointers. The functions that take an object and a key look the value up and build
 * its place, and text() and time() then pass it to textValue() for the type check. A fault goes
 * through fail(), which stores one message and returns false, so a caller has to stop at the first
 * false or a later fault would replace the message. The output is written only on success, except
 * in fetch().
 */
#include "jsonwalker.h"

#include "quoting.h"

#include <cmath>
#include <limits>

namespace KelvoSim {

namespace {

// The digits of text from `from` on, count of them, as a number; -1 unless
// all are ASCII digits.
int digits(const QString &text, int from, int count)
{
    // The caller must keep the range inside the text; parseTime() checks the length first. "07"
    // goes 0, then 0 * 10 + 7 = 7.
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

QString typeName(const QJsonValue &value)
{
    // Booleans are named by their value. An undefined value, such as an absent key or array index,
    // ends in the default as "nothing".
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

QString member(const QString &place, const QString &key)
{
    // Builds the path shown in messages: "world" and "start" give "world.start", while a key at
    // the top level stands alone.
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

QString item(const QString &place, int index)
{
    // "actions" and 2 give "actions[2]"; the index counts from zero, as in the array.
    return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QDateTime parseTime(const QString &text, LocalTimes *localTimes)
{
    static const char shape[] = "0000-00-00T00:00:00";
    // sizeof counts the terminating null too, so the length wanted is 20 - 1 = 19 characters. This
    // check also keeps the fixed positions read below within the text.
    if (text.size() != int(sizeof shape) - 1)
        return QDateTime();
    for (int i = 0; i < text.size(); ++i) {
        // A '0' in the shape marks a digit's place, which digits() checks later; the other
        // characters must match exactly, the 'T' in upper case too.
        if (shape[i] != '0' && text.at(i) != QLatin1Char(shape[i]))
            return QDateTime();
    }
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // A -1 from digits() is refused here as well: as a month or day it makes the date invalid, and
    // as an hour, minute or second it fails the time check. As a year it would be a valid QDate
    // before year 1, hence the separate test.
    if (!date.isValid() || date.year() < 1 || !QTime::isValid(hour, minute, second))
        return QDateTime();
    return localTimes->at(date, QTime(hour, minute, second));
}

bool JsonWalker::fail(const QString &place, const QString &what)
{
    // An empty place means the document as a whole, so the message then names just the file.
    m_error = place.isEmpty() ? m_fileName + QStringLiteral(": ") + what
                              : m_fileName + QStringLiteral(": ") + place + QStringLiteral(": ") + what;
    return false;
}

bool JsonWalker::onlyKeys(const QJsonObject &object, const QString &place, const QStringList &allowed)
{
    // QJsonObject iterates in sorted key order, so of several unknown keys the first by name is
    // reported, not the first in the file.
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
    // An explicit null is not undefined: it counts as present here, and a type check such as
    // textValue() has to refuse it.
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

bool JsonWalker::text(const QJsonObject &object, const QString &place, const QString &key, Need need,
                  QString *out)
{
    QJsonValue value;
    if (!fetch(object, place, key, need, &value))
        return false;
    // An absent optional key succeeds and leaves *out alone, so the caller's initial value serves
    // as the default.
    return value.isUndefined() || textValue(value, member(place, key), out);
}

bool JsonWalker::flag(const QJsonObject &object, const QString &place, const QString &key, bool *out)
{
    const QJsonValue value = object.value(key);
    // The key is optional and its absence keeps the caller's default. Numbers and strings are not
    // converted, so 0 or "true" is a fault.
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return fail(member(place, key), QStringLiteral("expected true or false, found ") + typeName(value));
    *out = value.toBool();
    return true;
}

bool JsonWalker::time(const QJsonObject &object, const QString &place, const QString &key, QDateTime *out)
{
    QJsonValue value;
    QString text;
    if (!fetch(object, place, key, Required, &value) || !textValue(value, member(place, key), &text))
        return false;
    // A wall-clock time that daylight saving skips locally is still a valid
    // time in a world (see LocalTimes).
    const QDateTime result = parseTime(text, &m_localTimes);
    if (!result.isValid()) {
        // As the stream gives it, copied into a world.
        const QString rest = text.mid(19);
        // Chooses the wording only, since the text is refused either way.
        // "2024-03-10T15:00:00+02:00" leaves "+02:00" after its first 19 characters: six of them,
        // a sign first and a colon at index 3. If those 19 are a valid time by themselves, the
        // message says that the offset is what has to go.
        const bool offset = (rest == QLatin1String("Z")
                             || (rest.size() == 6 && (rest.at(0) == QLatin1Char('+') || rest.at(0) == QLatin1Char('-'))
                                 && rest.at(3) == QLatin1Char(':')))
                            && parseTime(text.left(19), &m_localTimes).isValid();
        return fail(member(place, key),
                    quoted(text) + QStringLiteral(" is not a valid time (YYYY-MM-DDTHH:MM:SS")
                        + (offset ? QStringLiteral(", a local time without an offset)") : QStringLiteral(")")));
    }
    *out = result;
    return true;
}

bool JsonWalker::list(const QJsonObject &object, const QString &place, const QString &key, QJsonArray *out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    // Only the array itself is checked; its elements are left to the caller, which can use item()
    // to name their places.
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
    // Null is an accepted answer and comes out as an invalid QDate, so the caller must tell
    // failure by the return value and not by the date.
    if (value.isNull()) {
        *out = QDate();
        return true;
    }
    if (!value.isString())
        return fail(place, QStringLiteral("expected a date or null, found ") + typeName(value));
    const QString text = value.toString();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Writing the date back must give the same text, which refuses a spelling the parser might
    // accept but the format would not produce.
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
    // JSON numbers are doubles: 3.0 passes as 3, and 3.5 differs from its floor and is refused.
    // The limits of int are tested on the double, because converting a double outside them to int
    // is undefined behaviour.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        return fail(place, QStringLiteral("expected an integer, found ") + QString::number(number));
    }
    // Both bounds are allowed. With 1 and 366, the number 400 gives "400 is outside 1..366",
    // followed by the caller's note.
    if (number < minimum || number > maximum) {
        return fail(place, QString::number(number) + QStringLiteral(" is outside %1..%2").arg(minimum).arg(maximum)
                               + rangeNote);
    }
    *out = static_cast<int>(number);
    return true;
}

} // namespace KelvoSim
