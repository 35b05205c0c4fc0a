// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "worldreader.h"

#include "boundedread.h"
#include "duplicatekeys.h"
#include "jsonwalker.h"
#include "quoting.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace KelvoSim {

namespace {

// Turns the JSON text of a world file into a World, or into one message that says where the fault
// is. readWorld() loads the bytes and hands them to parseWorld(), which looks for a key given
// twice, parses, and passes the root object to a Reader. The Reader takes settings, protocols,
// accounts and actions in that order, as actions are checked against the ids collected in
// m_protocols and m_contactIds. The accounts' own protocols are checked last, since an action may
// register one. The caller's World is replaced only when everything has passed.
QString settingNames()
{
    QStringList names;
    for (const SettingKey &key : settingKeys())
        names.append(QString::fromLatin1(key.key));
    return names.join(QStringLiteral(", "));
}

// Walks a parsed world. Every reading function returns false once it has
// set the error, so that the first fault found is the one reported.
class Reader : public JsonWalker
{
public:
    explicit Reader(const QString &fileName) : JsonWalker(fileName) {}

    bool readWorld(const QJsonObject &root, World *world);

private:
    bool settingValue(const SettingKey &key, const QJsonValue &value, const QString &place, QVariant *out);

    bool readSettings(const QJsonObject &root, World *world);
    bool readProtocols(const QJsonObject &root, World *world);
    bool readAccount(const QJsonValue &value, const QString &place, Account *account);
    bool readContact(const QJsonValue &value, const QString &place, Contact *contact);
    bool readExtraField(const QJsonValue &value, const QString &place, ExtraField *field);
    bool readAction(const QJsonValue &value, const QString &place, const World &world, Action *action);
    bool checkAccountProtocols(const World &world);

    // What later parts of the file are checked against, kept so that each
    // check costs the same however many accounts, contacts and protocols
    // came before: every protocol id registered at start or by an action,
    // and each account's contact ids.
    QSet<QString> m_protocols;
    QHash<QString, QSet<QString> > m_contactIds;
    // The world's start and end as the file gives them: in a message, a
    // time of the hour that comes twice says which of the two it is only
    // with the offset it was given.
    QString m_startText;
    QString m_endText;
};

// Goes by the type the key takes, not by what the JSON holds. Both the settings at start and the
// set action come through here, so they accept the same values.
bool Reader::settingValue(const SettingKey &key, const QJsonValue &value, const QString &place, QVariant *out)
{
    switch (key.type) {
    case QMetaType::Bool:
        if (!value.isBool())
            return fail(place, QStringLiteral("expected true or false, found ") + typeName(value));
        *out = value.toBool();
        return true;
    case QMetaType::Int: {
        int number = 0;
        if (!integerValue(value, place, key.minimum, key.maximum, QStringLiteral(", the range of the setting"),
                          &number)) {
            return false;
        }
        *out = number;
        return true;
    }
    default: {
        QString text;
        if (!textValue(value, place, &text))
            return false;
        *out = text;
        return true;
    }
    }
}

// The order of the steps matters: start and end come first because each action's time is checked
// against them, and accounts come before actions because an action may name an account or a
// contact. On a fault *world is left partly filled, so parseWorld() passes one it can throw away.
bool Reader::readWorld(const QJsonObject &root, World *world)
{
    static const QStringList keys = {
        QStringLiteral("start"),     QStringLiteral("end"),      QStringLiteral("pluginId"), QStringLiteral("settings"),
        QStringLiteral("protocols"), QStringLiteral("accounts"), QStringLiteral("actions"),
    };
    if (!onlyKeys(root, QString(), keys) || !time(root, QString(), QStringLiteral("start"), &world->start, &m_startText)
        || !time(root, QString(), QStringLiteral("end"), &world->end, &m_endText)) {
        return false;
    }
    // Compares instants, not clock readings, and refuses equal ones. On the day of the autumn
    // change an end of 02:10+01:00 is 20 minutes after a start of 02:50+02:00.
    if (world->end <= world->start)
        return fail(QStringLiteral("end"), m_endText + QStringLiteral(" is not after start ") + m_startText);
    if (!text(root, QString(), QStringLiteral("pluginId"), Optional, &world->pluginId) || !readSettings(root, world)
        || !readProtocols(root, world)) {
        return false;
    }

    QJsonArray accounts;
    if (!list(root, QString(), QStringLiteral("accounts"), &accounts))
        return false;
    for (int i = 0; i < accounts.size(); ++i) {
        const QString place = item(QStringLiteral("accounts"), i);
        Account account;
        if (!readAccount(accounts.at(i), place, &account))
            return false;
        world->accounts.append(account);
    }

    QJsonArray actions;
    if (!list(root, QString(), QStringLiteral("actions"), &actions))
        return false;
    // Read in file order, before the sort, so that the index in a message counts the actions as
    // the file does.
    for (int i = 0; i < actions.size(); ++i) {
        Action action;
        if (!readAction(actions.at(i), item(QStringLiteral("actions"), i), *world, &action))
            return false;
        world->actions.append(action);
    }
    // The file may list its actions in any order. The stable sort keeps those of equal time as
    // written, so a set put before a load at the same second stays before it.
    std::stable_sort(world->actions.begin(), world->actions.end(),
                     [](const Action &a, const Action &b) { return a.at < b.at; });
    // Only now does m_protocols hold the ids that protocol actions register as well as those from
    // the start.
    return checkAccountProtocols(*world);
}

bool Reader::readSettings(const QJsonObject &root, World *world)
{
    const QString place = QStringLiteral("settings");
    const QJsonValue value = root.value(place);
    if (value.isUndefined())
        return true;
    QJsonObject settings;
    if (!objectAt(value, place, &settings))
        return false;
    // Unknown names need a pass of their own: the loop below asks only for the names it knows and
    // would skip a misspelt one in silence.
    for (QJsonObject::const_iterator it = settings.constBegin(); it != settings.constEnd(); ++it) {
        if (!findSettingKey(it.key())) {
            return fail(member(place, it.key()),
                        QStringLiteral("unknown setting (known: ") + settingNames() + QLatin1Char(')'));
        }
    }
    // Goes by the table and not by the object, which hands out its keys sorted by name; this gives
    // world->settings its promised order. A setting the file does not give is left out, not filled
    // with a default.
    for (const SettingKey &key : settingKeys()) {
        const QString name = QString::fromLatin1(key.key);
        if (!settings.contains(name))
            continue;
        QVariant setting;
        if (!settingValue(key, settings.value(name), member(place, name), &setting))
            return false;
        world->settings.append(qMakePair(name, setting));
    }
    return true;
}

bool Reader::readProtocols(const QJsonObject &root, World *world)
{
    QJsonArray protocols;
    if (!list(root, QString(), QStringLiteral("protocols"), &protocols))
        return false;
    for (int i = 0; i < protocols.size(); ++i) {
        const QString place = item(QStringLiteral("protocols"), i);
        QString id;
        if (!textValue(protocols.at(i), place, &id))
            return false;
        if (id.isEmpty())
            return fail(place, QStringLiteral("an empty protocol id"));
        // readAction() makes the same check against the same set, so an id is registered once in
        // the whole world, at start or by an action.
        if (m_protocols.contains(id))
            return fail(place, QStringLiteral("duplicate protocol id ") + quoted(id));
        m_protocols.insert(id);
        world->protocols.append(id);
    }
    return true;
}

bool Reader::readAccount(const QJsonValue &value, const QString &place, Account *account)
{
    static const QStringList keys = {
        QStringLiteral("id"),
        QStringLiteral("protocol"),
        QStringLiteral("loggedIn"),
        QStringLiteral("contacts"),
    };
    QJsonObject object;
    QJsonValue protocol;
    // protocol must be present but may be null, so it is fetched as a raw value and its type is
    // checked below, instead of being read as text.
    if (!objectAt(value, place, &object) || !onlyKeys(object, place, keys)
        || !text(object, place, QStringLiteral("id"), Required, &account->id)
        || !fetch(object, place, QStringLiteral("protocol"), Required, &protocol)) {
        return false;
    }
    if (!protocol.isNull() && !protocol.isString()) {
        return fail(member(place, QStringLiteral("protocol")),
                    QStringLiteral("expected a protocol id or null, found ") + typeName(protocol));
    }
    // The host takes an empty protocol id for none; the world says so with null.
    if (protocol.isString() && protocol.toString().isEmpty()) {
        return fail(member(place, QStringLiteral("protocol")),
                    QStringLiteral("an empty protocol id (null for an account without one)"));
    }
    // Must come before the next statement, whose operator[] creates the entry and would make every
    // account look like a duplicate.
    if (m_contactIds.contains(account->id))
        return fail(member(place, QStringLiteral("id")), QStringLiteral("duplicate account id ") + quoted(account->id));
    // The entry is made even for an account without contacts, so that a login or logout can find
    // it. The reference holds as long as nothing else is added to m_contactIds; the loop below
    // adds only to the set itself.
    QSet<QString> &contactIds = m_contactIds[account->id];
    account->protocol = protocol.toString();
    QJsonArray contacts;
    if (!flag(object, place, QStringLiteral("loggedIn"), &account->loggedIn)
        || !list(object, place, QStringLiteral("contacts"), &contacts)) {
        return false;
    }
    for (int i = 0; i < contacts.size(); ++i) {
        const QString contactPlace = item(member(place, QStringLiteral("contacts")), i);
        Contact contact;
        if (!readContact(contacts.at(i), contactPlace, &contact))
            return false;
        // Contact ids have to differ only within one account; two accounts may each have a contact
        // with the same id.
        if (contactIds.contains(contact.id)) {
            return fail(member(contactPlace, QStringLiteral("id")),
                        QStringLiteral("duplicate contact id ") + quoted(contact.id) + QStringLiteral(" in account ")
                            + quoted(account->id));
        }
        contactIds.insert(contact.id);
        account->contacts.append(contact);
    }
    return true;
}

// A birthday can come as a date in birthday, as a count of days in birthdayInDays, or as an entry
// in extra. The first two are short forms that become an extra field with the id "birthday", so
// that whoever uses the Contact has one list to look at.
bool Reader::readContact(const QJsonValue &value, const QString &place, Contact *contact)
{
    static const QStringList keys = {
        QStringLiteral("id"),        QStringLiteral("display"),
        QStringLiteral("birthday"),  QStringLiteral("birthdayInDays"),
        QStringLiteral("extra"),     QStringLiteral("valid"),
        QStringLiteral("renamable"),
    };
    QJsonObject object;
    if (!objectAt(value, place, &object) || !onlyKeys(object, place, keys)
        || !text(object, place, QStringLiteral("id"), Required, &contact->id)
        || !text(object, place, QStringLiteral("display"), Required, &contact->display)) {
        return false;
    }
    const QJsonValue birthday = object.value(QStringLiteral("birthday"));
    if (!birthday.isUndefined()) {
        // Presence alone counts, so even an empty extra list beside birthday is refused.
        if (object.contains(QStringLiteral("extra")))
            return fail(place, QStringLiteral("give either birthday or extra, not both"));
        ExtraField field;
        field.id = QStringLiteral("birthday");
        if (!dateValue(birthday, member(place, QStringLiteral("birthday")), &field.date))
            return false;
        contact->extra.append(field);
    }
    const QJsonValue inDays = object.value(QStringLiteral("birthdayInDays"));
    if (!inDays.isUndefined()) {
        // With the check above, this leaves at most one of the three forms in a contact.
        for (const QString &other : {QStringLiteral("birthday"), QStringLiteral("extra")}) {
            if (object.contains(other))
                return fail(place,
                            QStringLiteral("give either birthdayInDays or ") + other + QStringLiteral(", not both"));
        }
        ExtraField field;
        field.id = QStringLiteral("birthday");
        // Only the count is stored and field.date stays null, as birthdayFromStart() needs the
        // run's first date.
        field.fromStart = true;
        // The range is -366 to 366. A negative count puts the birthday before the run's first
        // date: -1 is the day before it.
        if (!integerValue(inDays, member(place, QStringLiteral("birthdayInDays")), -MaxBirthdayInDays,
                          MaxBirthdayInDays, QStringLiteral(" (days from the run's first date)"),
                          &field.daysFromStart)) {
            return false;
        }
        contact->extra.append(field);
    }
    QJsonArray extra;
    if (!list(object, place, QStringLiteral("extra"), &extra))
        return false;
    for (int i = 0; i < extra.size(); ++i) {
        ExtraField field;
        if (!readExtraField(extra.at(i), item(member(place, QStringLiteral("extra")), i), &field))
            return false;
        contact->extra.append(field);
    }
    return flag(object, place, QStringLiteral("valid"), &contact->valid)
           && flag(object, place, QStringLiteral("renamable"), &contact->renamable);
}

bool Reader::readExtraField(const QJsonValue &value, const QString &place, ExtraField *field)
{
    static const QStringList keys = {QStringLiteral("id"), QStringLiteral("date"), QStringLiteral("text")};
    QJsonObject object;
    if (!objectAt(value, place, &object) || !onlyKeys(object, place, keys)
        || !text(object, place, QStringLiteral("id"), Required, &field->id)) {
        return false;
    }
    const bool hasDate = object.contains(QStringLiteral("date"));
    // Equal answers mean that both keys are there or neither is, so one comparison refuses both
    // cases.
    if (hasDate == object.contains(QStringLiteral("text")))
        return fail(place, QStringLiteral("give exactly one of date and text"));
    field->isDate = hasDate;
    if (hasDate)
        return dateValue(object.value(QStringLiteral("date")), member(place, QStringLiteral("date")), &field->date);
    return text(object, place, QStringLiteral("text"), Required, &field->text);
}

// Works in two rounds: the first reads what every action has and finds its kind, the second reads
// the keys of that kind. An unknown account, contact or setting is refused here and not left to
// turn up during the run, which is why the accounts must have been read by now.
bool Reader::readAction(const QJsonValue &value, const QString &place, const World &world, Action *action)
{
    QJsonObject object;
    QString name;
    QString atText;
    // onlyKeys() has to wait until the kind is known, as the allowed keys depend on it.
    if (!objectAt(value, place, &object) || !time(object, place, QStringLiteral("at"), &action->at, &atText)
        || !text(object, place, QStringLiteral("do"), Required, &name)) {
        return false;
    }
    if (!actionKind(name, &action->kind)) {
        return fail(member(place, QStringLiteral("do")),
                    QStringLiteral("unknown action ") + quoted(name) + QStringLiteral(" (known: ")
                        + actionNames().join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // Both ends belong to the run: an action at exactly start or end is accepted.
    if (action->at < world.start || action->at > world.end) {
        return fail(member(place, QStringLiteral("at")), atText + QStringLiteral(" is outside start..end (")
                                                             + m_startText + QStringLiteral("..") + m_endText
                                                             + QLatin1Char(')'));
    }

    // The keys of the action's kind, beyond "at" and "do".
    QStringList keys;
    // This list limits what the object may hold, and also tells the code below whether there is an
    // account to look up.
    switch (action->kind) {
    case Action::Login:
    case Action::Logout:
        keys << QStringLiteral("account");
        break;
    case Action::Set:
        keys << QStringLiteral("key") << QStringLiteral("value");
        break;
    case Action::Rename:
        keys << QStringLiteral("account") << QStringLiteral("contact") << QStringLiteral("display");
        break;
    case Action::Protocol:
        keys << QStringLiteral("id") << QStringLiteral("args");
        break;
    // Load, unload and quit take no keys of their own, so worldEnd is nothing a file can ask for.
    default:
        break;
    }
    if (!onlyKeys(object, place, keys + QStringList{QStringLiteral("at"), QStringLiteral("do")}))
        return false;

    // Declared out here because rename searches the contacts of the account found. For kinds
    // without an account it stays at the end and must not be dereferenced.
    QHash<QString, QSet<QString> >::const_iterator account = m_contactIds.constEnd();
    if (keys.contains(QStringLiteral("account"))) {
        if (!text(object, place, QStringLiteral("account"), Required, &action->account))
            return false;
        account = m_contactIds.constFind(action->account);
        if (account == m_contactIds.constEnd())
            return fail(member(place, QStringLiteral("account")),
                        QStringLiteral("no account ") + quoted(action->account));
    }

    switch (action->kind) {
    case Action::Set: {
        if (!text(object, place, QStringLiteral("key"), Required, &action->key))
            return false;
        // The entry gives the type and range for value, so the key must be known before value is
        // read.
        const SettingKey *key = findSettingKey(action->key);
        if (!key) {
            return fail(member(place, QStringLiteral("key")), QStringLiteral("unknown setting ") + quoted(action->key)
                                                                  + QStringLiteral(" (known: ") + settingNames()
                                                                  + QLatin1Char(')'));
        }
        QJsonValue setting;
        return fetch(object, place, QStringLiteral("value"), Required, &setting)
               && settingValue(*key, setting, member(place, QStringLiteral("value")), &action->value);
    }
    case Action::Rename: {
        if (!text(object, place, QStringLiteral("contact"), Required, &action->contact))
            return false;
        // account points at a real entry here: rename has "account" among its keys, and a failed
        // lookup has already returned.
        if (!account->contains(action->contact)) {
            return fail(member(place, QStringLiteral("contact")),
                        QStringLiteral("no contact ") + quoted(action->contact) + QStringLiteral(" in account ")
                            + quoted(action->account));
        }
        return text(object, place, QStringLiteral("display"), Required, &action->display);
    }
    case Action::Protocol: {
        QString args;
        if (!text(object, place, QStringLiteral("id"), Required, &action->protocol)
            || !text(object, place, QStringLiteral("args"), Optional, &args)) {
            return false;
        }
        // Asking for the key itself tells an absent args, which is fine, from an empty string,
        // which is refused. After this args is empty only when absent.
        if (object.contains(QStringLiteral("args")) && args != QLatin1String("short")) {
            return fail(member(place, QStringLiteral("args")),
                        QStringLiteral("expected \"short\", found ") + quoted(args));
        }
        action->shortArgs = !args.isEmpty();
        if (action->protocol.isEmpty())
            return fail(member(place, QStringLiteral("id")), QStringLiteral("an empty protocol id"));
        // Covers the ids registered at start and those of actions earlier in the file, whatever
        // their times. No kind of action takes a protocol away again, so an id cannot become free
        // for a second registration.
        if (m_protocols.contains(action->protocol)) {
            return fail(member(place, QStringLiteral("id")), QStringLiteral("protocol ") + quoted(action->protocol)
                                                                 + QStringLiteral(" is already registered"));
        }
        m_protocols.insert(action->protocol);
        return true;
    }
    default:
        return true;
    }
}

// When in the run a protocol is registered makes no difference: an account may name one that an
// action brings in long after start. An account without a protocol is passed over.
bool Reader::checkAccountProtocols(const World &world)
{
    for (int i = 0; i < world.accounts.size(); ++i) {
        const QString &protocol = world.accounts.at(i).protocol;
        if (!protocol.isEmpty() && !m_protocols.contains(protocol)) {
            return fail(member(item(QStringLiteral("accounts"), i), QStringLiteral("protocol")),
                        quoted(protocol) + QStringLiteral(" is not one of the protocols"));
        }
    }
    return true;
}

} // namespace

// On failure *error holds the message, while *world and *notes are left as they were.
bool parseWorld(const QByteArray &json, const QString &fileName, World *world, QString *error, QStringList *notes)
{
    // Such as a pipe nobody writes to.
    if (json.isEmpty()) {
        *error = fileName + QStringLiteral(": empty, no world in it");
        return false;
    }
    // The parser never sees a key given twice: it would keep the last value
    // and drop the first (and leak it, when it is an array or an object).
    // Up to that key the text must be JSON, or the fault there comes first.
    DuplicateKey duplicate;
    const bool twice = findDuplicateKey(json, &duplicate);
    QJsonParseError parseError;
    // With a repeated key only the text before it is parsed. Of {"a":1,"a":2} that leaves an
    // object that is never closed, which cannot parse; an error at or past the cut is therefore
    // passed over, and the duplicate is reported instead.
    const QJsonDocument document = QJsonDocument::fromJson(twice ? json.left(duplicate.offset) : json, &parseError);
    if (parseError.error != QJsonParseError::NoError && (!twice || parseError.offset < duplicate.offset)) {
        const QByteArray before = json.left(parseError.offset);
        const int line = before.count('\n') + 1;
        // On the first line lastIndexOf() gives -1, which the + 1 turns into 0, so the column is
        // the offset plus one.
        const int column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
        *error = QStringLiteral("%1: line %2, column %3: not valid JSON: %4")
                     .arg(fileName)
                     .arg(line)
                     .arg(column)
                     .arg(parseError.errorString());
        return false;
    }
    // Returning here keeps the cut text from going further: past this point the document comes
    // from the whole of json.
    if (twice) {
        *error = QStringLiteral("%1: line %2, column %3: %4duplicate key %5")
                     .arg(fileName)
                     .arg(duplicate.line)
                     .arg(duplicate.column)
                     .arg(duplicate.place.isEmpty() ? QString() : duplicate.place + QStringLiteral(": "),
                          quoted(duplicate.key));
        return false;
    }
    if (!document.isObject()) {
        *error = fileName + QStringLiteral(": expected an object at the top, found ")
                 + typeName(document.isArray() ? QJsonValue(document.array()) : QJsonValue());
        return false;
    }
    Reader reader(fileName);
    // Built apart from *world, so that a fault halfway does not touch the caller's world and the
    // lists the reader appends to start out empty.
    World result;
    if (!reader.readWorld(document.object(), &result)) {
        *error = reader.error();
        return false;
    }
    *world = result;
    // notes may be null, as the shorter readWorld() passes it; the reader's notes are then
    // dropped.
    if (notes)
        *notes = reader.notes();
    return true;
}

bool readWorld(const QString &path, World *world, QString *error)
{
    return readWorld(path, world, error, nullptr);
}

// path also serves as the file name that parseWorld() puts in its messages.
bool readWorld(const QString &path, World *world, QString *error, QStringList *notes)
{
    QByteArray json;
    if (!readBounded(path, &json, error))
        return false;
    return parseWorld(json, path, world, error, notes);
}

} // namespace KelvoSim
