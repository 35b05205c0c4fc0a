// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_JSONWALKER_H
#define KELVOSIM_JSONWALKER_H

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "world.h"

namespace KelvoSim {

enum Need { Optional, Required };

QString typeName(const QJsonValue &value);

QString member(const QString &place, const QString &key);
QString item(const QString &place, int index);

// A world's time: "YYYY-MM-DDTHH:MM:SS" exactly, a local time (see
// LocalTimes), or the same followed by its UTC offset ("Z", "+HH:MM",
// "-HH:MM" up to 14 hours either way), the instant it names, as a local
// QDateTime. By hand: a world's timeline can hold hundreds of thousands of
// times, and Qt's parser with a format costs some ten microseconds a time.
enum TimeFault {
    TimeRead,
    TimeMisshapen,    // not in either form, or no such date or time of day
    TimeOffsetTooFar, // an offset beyond 14 hours
    TimeBeyondYears,  // an instant whose local time falls outside the years 1 to 9999
    TimeSkipped,      // a local time the zone skips (only when the kind is asked for)
};
// A local time that comes twice is read as the first; with kind, that is
// said (a skipped one is TimeSkipped, else it is read an hour on).
TimeFault parseTime(const QString &text, LocalTimes *localTimes, QDateTime *out, WallTime *kind = nullptr);
// The time, or an invalid one for any fault.
QDateTime parseTime(const QString &text, LocalTimes *localTimes);

// Reads typed values out of parsed JSON, naming the place of each fault.
// Every reading function returns false once it has set the error, so that
// the first fault found is the one reported.
class JsonWalker
{
public:
    explicit JsonWalker(const QString &fileName) : m_fileName(fileName) {}

    QString error() const { return m_error; }
    // What was read but is worth a word: a local time that comes twice,
    // read as the first. Each names the file and the place.
    QStringList notes() const { return m_notes; }

protected:
    bool fail(const QString &place, const QString &what);

    bool onlyKeys(const QJsonObject &object, const QString &place, const QStringList &allowed);
    // The value under key, or Undefined when an optional key is absent.
    bool fetch(const QJsonObject &object, const QString &place, const QString &key, Need need, QJsonValue *value);

    bool text(const QJsonObject &object, const QString &place, const QString &key, Need need, QString *out);
    bool flag(const QJsonObject &object, const QString &place, const QString &key, bool *out);
    // given, when not null, is the text as the file gives it, for messages.
    bool time(const QJsonObject &object, const QString &place, const QString &key, QDateTime *out,
              QString *given = nullptr);
    bool list(const QJsonObject &object, const QString &place, const QString &key, QJsonArray *out);
    bool objectAt(const QJsonValue &value, const QString &place, QJsonObject *out);

    bool textValue(const QJsonValue &value, const QString &place, QString *out);
    bool dateValue(const QJsonValue &value, const QString &place, QDate *out);
    bool integerValue(const QJsonValue &value, const QString &place, int minimum, int maximum, const QString &rangeNote,
                      int *out);

private:
    QString m_fileName;
    QString m_error;
    QStringList m_notes;
    LocalTimes m_localTimes;
};

} // namespace KelvoSim

#endif // KELVOSIM_JSONWALKER_H
