// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "worldwriter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace KelvoSim {

namespace {

// An invalid date becomes JSON null, where toString() alone would give an empty string; a valid
// one is written as "2026-03-05".
QJsonValue dateValue(const QDate &date)
{
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonObject extraObject(const ExtraField &field)
{
    // The key tells the kind of field: isDate picks "date", else "text", so exactly one of them is
    // present. A date field whose date is invalid still has "date", holding null, and so stays
    // apart from an empty text.
    QJsonObject object{{QStringLiteral("id"), field.id}};
    if (field.isDate)
        object.insert(QStringLiteral("date"), dateValue(field.date));
    else
        object.insert(QStringLiteral("text"), field.text);
    return object;
}

QJsonObject contactObject(const Contact &contact)
{
    QJsonObject object{
        {QStringLiteral("id"), contact.id},
        {QStringLiteral("display"), contact.display},
        {QStringLiteral("valid"), contact.valid},
        {QStringLiteral("renamable"), contact.renamable},
    };
    QJsonArray extra;
    for (const ExtraField &field : contact.extra) {
        // Days from the first date are the reader's short form, and alone.
        if (field.fromStart) {
            // Returning here drops whatever the loop has gathered in extra, since that array joins
            // the object only after the loop. A text field followed by one with daysFromStart 3
            // gives "birthdayInDays": 3 and no "extra".
            object.insert(QStringLiteral("birthdayInDays"), field.daysFromStart);
            return object;
        }
        extra.append(extraObject(field));
    }
    // A contact without extra fields has no "extra" key at all, not an empty array.
    if (!extra.isEmpty())
        object.insert(QStringLiteral("extra"), extra);
    return object;
}

QJsonObject accountObject(const Account &account)
{
    QJsonArray contacts;
    for (const Contact &contact : account.contacts)
        contacts.append(contactObject(contact));
    // An empty protocol is written as null, not as "".
    return {
        {QStringLiteral("id"), account.id},
        {QStringLiteral("protocol"),
         account.protocol.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(account.protocol)},
        {QStringLiteral("loggedIn"), account.loggedIn},
        {QStringLiteral("contacts"), contacts},
    };
}

QJsonObject actionObject(const Action &action)
{
    QJsonObject object{{QStringLiteral("at"), timeWithOffset(action.at)}};
    // Leaving out that one field does not leave out the action: its "at" and its other fields are
    // still written.
    for (const QPair<QString, QVariant> &field : action.fields()) {
        // The host's own quit at a world's end is no action of a world.
        if (field.first != QLatin1String("worldEnd"))
            object.insert(field.first, QJsonValue::fromVariant(field.second));
    }
    return object;
}

} // namespace

QByteArray worldJson(const World &world)
{
    QJsonObject settings;
    // The list of pairs becomes an object, which sorts its keys: the order of the settings is not
    // kept, and of two with the same name the last one stays.
    for (const QPair<QString, QVariant> &setting : world.settings)
        settings.insert(setting.first, QJsonValue::fromVariant(setting.second));
    QJsonArray accounts;
    for (const Account &account : world.accounts)
        accounts.append(accountObject(account));
    // An array keeps the order of the list. Follower::goOnTo() compares actions by position, so
    // sorting or filtering them here could make the same session look like another.
    QJsonArray actions;
    for (const Action &action : world.actions)
        actions.append(actionObject(action));
    const QJsonObject root{
        {QStringLiteral("start"), timeWithOffset(world.start)},
        {QStringLiteral("end"), timeWithOffset(world.end)},
        {QStringLiteral("pluginId"), world.pluginId},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("protocols"), QJsonArray::fromStringList(world.protocols)},
        {QStringLiteral("accounts"), accounts},
        {QStringLiteral("actions"), actions},
    };
    // Compact puts the whole world on one line of UTF-8.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace KelvoSim
