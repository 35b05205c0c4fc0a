// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "benchworldfile.h"

#include "benchroster.h"
#include "benchworld.h"

#include <kelvofield.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace Bench {

namespace {

// Writes a spec out field by field, so that a world file holds the same contacts as a roster
// filled by addContacts().
QJsonObject contactJson(const StandIn::ContactSpec &spec)
{
    QJsonArray extra;
    for (const KelvoField &field : spec.extra) {
        QJsonObject item{{"id", field.getId()}};
        if (field.getKind() == KelvoField::DateInfo) {
            const QDate date = field.getDate();
            // A null date is written as a JSON null under "date", so the NullBirthday kind keeps
            // its field instead of losing it.
            item.insert("date", date.isNull() ? QJsonValue() : QJsonValue(date.toString(Qt::ISODate)));
        } else {
            item.insert("text", field.getText());
        }
        extra.append(item);
    }
    QJsonObject contact{{"id", spec.id}, {"display", spec.display}, {"extra", extra}};
    // The key is written for unusable entries only; the others carry no "valid" at all.
    if (!spec.valid)
        contact.insert("valid", false);
    return contact;
}

// Contact i's birthday falls i days after the start, a year round, 28 to
// 77 years back.
QJsonObject evenContact(int index, const QDate &start)
{
    // Contact 365 shares its day with contact 0. With the start on 7 June 2026, contact 40 gets 17
    // July 1990.
    const QDate day = start.addDays(index % 365);
    const QDate birthday(1950 + index % 50, day.month(), day.month() == 2 && day.day() == 29 ? 28 : day.day());
    return QJsonObject{{"id", QString::number(100000 + index)},
                       {"display", QStringLiteral("Kontakt %1").arg(index)},
                       {"birthday", birthday.toString(Qt::ISODate)}};
}

} // namespace

// Builds the whole world in memory and returns it as compact JSON; writing it to disk is left to
// the caller.
QByteArray worldFile(int contacts, qint64 seconds, WorldRoster roster)
{
    // 7 June 2026 at midnight. The bench roster's nearest birthdays, 20 days after the bench day,
    // are then 14 days away.
    const QDateTime start(benchDate().addDays(6), QTime(0, 0));
    QJsonArray list;
    // The two rosters count from different days: the bench roster's birthdays from the bench day,
    // as in the tick benchmarks, the even ones from the world's start.
    for (int i = 0; i < contacts; ++i)
        list.append(roster == BenchRoster ? contactJson(contactSpec(i, benchDate())) : evenContact(i, start.date()));
    // The load action carries the start time itself, so the plugin is there from the first moment.
    // The end lies `seconds` later: 366 days' worth ends on 8 June 2027.
    const QJsonObject world{
        {"start", start.toString(Qt::ISODate)},
        {"end", start.addSecs(seconds).toString(Qt::ISODate)},
        {"settings", QJsonObject{{"chkb_grupa", true}, {"chkb_bday", true}, {"auto_send_wish", true}}},
        {"protocols", QJsonArray{"gg"}},
        {"accounts", QJsonArray{QJsonObject{{"id", "gg/1"}, {"protocol", "gg"}, {"contacts", list}}}},
        {"actions", QJsonArray{QJsonObject{{"at", start.toString(Qt::ISODate)}, {"do", "load"}}}},
    };
    return QJsonDocument(world).toJson(QJsonDocument::Compact);
}

const char *rosterName(WorldRoster roster)
{
    return roster == BenchRoster ? "bench" : "even";
}

} // namespace Bench
