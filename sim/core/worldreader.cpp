#include "worldreader.h"

#include "quoting.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoSim {

namespace Internal {

enum Need { Optional, Required };

const qint64 MaxWorldBytes = 64 * 1024 * 1024;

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

QString member(const QString &place, const QString &key)
{
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

QString item(const QString &place, int index)
{
    return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString settingNames()
{
    QStringList names;
    for (const SettingKey &key : settingKeys())
        names.append(QString::fromLatin1(key.key));
    return names.join(QStringLiteral(", "));
}

// The digits of text from `from` on, count of them, as a number; -1 unless
// all are ASCII digits.
int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SS" exactly, as a local time (see localTime()), else an
// invalid time. By hand: a world's
// timeline can hold hundreds of thousands of times, and Qt's parser with a
// format costs some ten microseconds a time.
QDateTime parseTime(const QString &text, LocalTimes *localTimes)
{
    static const char shape[] = "0000-00-00T00:00:00";
    if (text.size() != int(sizeof shape) - 1)
        return QDateTime();
    for (int i = 0; i < text.size(); ++i) {
        if (shape[i] != '0' && text.at(i) != QLatin1Char(shape[i]))
            return QDateTime();
    }
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (!date.isValid() || date.year() < 1 || !QTime::isValid(hour, minute, second))
        return QDateTime();
    return localTimes->at(date, QTime(hour, minute, second));
}

// Walks a parsed world. Every reading function answers false once it has
// set the error, so that the first fault found is the one reported.
class Reader
{
public:
    explicit Reader(const QString &fileName) : m_fileName(fileName) {}

    bool readWorld(const QJsonObject &root, World *world);
    QString error() const { return m_error; }

private:
    bool fail(const QString &place, const QString &what);

    bool onlyKeys(const QJsonObject &object, const QString &place, const QStringList &allowed);
    // The value under key, or Undefined when an optional key is absent.
    bool fetch(const QJsonObject &object, const QString &place, const QString &key, Need need,
               QJsonValue *value);

    bool text(const QJsonObject &object, const QString &place, const QString &key, Need need,
              QString *out);
    bool flag(const QJsonObject &object, const QString &place, const QString &key, bool *out);
    bool time(const QJsonObject &object, const QString &place, const QString &key, QDateTime *out);
    bool list(const QJsonObject &object, const QString &place, const QString &key, QJsonArray *out);
    bool objectAt(const QJsonValue &value, const QString &place, QJsonObject *out);

    bool textValue(const QJsonValue &value, const QString &place, QString *out);
    bool dateValue(const QJsonValue &value, const QString &place, QDate *out);
    bool integerValue(const QJsonValue &value, const QString &place, int minimum, int maximum,
                      const QString &rangeNote, int *out);
    bool settingValue(const SettingKey &key, const QJsonValue &value, const QString &place,
                      QVariant *out);

    bool readSettings(const QJsonObject &root, World *world);
    bool readProtocols(const QJsonObject &root, World *world);
    bool readAccount(const QJsonValue &value, const QString &place, Account *account);
    bool readContact(const QJsonValue &value, const QString &place, Contact *contact);
    bool readExtraField(const QJsonValue &value, const QString &place, ExtraField *field);
    bool readAction(const QJsonValue &value, const QString &place, const World &world, Action *action);
    bool checkAccountProtocols(const World &world);

    QString m_fileName;
    QString m_error;
    // What later parts of the file are checked against, kept so that each
    // check costs the same however many accounts, contacts and protocols
    // came before: every protocol id registered at start or by an action,
    // and each account's contact ids.
    QSet<QString> m_protocols;
    QHash<QString, QSet<QString> > m_contactIds;
    LocalTimes m_localTimes;
};

bool Reader::fail(const QString &place, const QString &what)
{
    m_error = place.isEmpty() ? m_fileName + QStringLiteral(": ") + what
                              : m_fileName + QStringLiteral(": ") + place + QStringLiteral(": ") + what;
    return false;
}

bool Reader::onlyKeys(const QJsonObject &object, const QString &place, const QStringList &allowed)
{
    for (QJsonObject::const_iterator it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            return fail(member(place, it.key()), QStringLiteral("unknown key"));
    }
    return true;
}

bool Reader::fetch(const QJsonObject &object, const QString &place, const QString &key, Need need,
                   QJsonValue *value)
{
    *value = object.value(key);
    if (value->isUndefined() && need == Required)
        return fail(member(place, key), QStringLiteral("missing (required)"));
    return true;
}

bool Reader::textValue(const QJsonValue &value, const QString &place, QString *out)
{
    if (!value.isString())
        return fail(place, QStringLiteral("expected a string, found ") + typeName(value));
    *out = value.toString();
    return true;
}

bool Reader::text(const QJsonObject &object, const QString &place, const QString &key, Need need,
                  QString *out)
{
    QJsonValue value;
    if (!fetch(object, place, key, need, &value))
        return false;
    return value.isUndefined() || textValue(value, member(place, key), out);
}

bool Reader::flag(const QJsonObject &object, const QString &place, const QString &key, bool *out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return fail(member(place, key), QStringLiteral("expected true or false, found ") + typeName(value));
    *out = value.toBool();
    return true;
}

bool Reader::time(const QJsonObject &object, const QString &place, const QString &key, QDateTime *out)
{
    QJsonValue value;
    QString text;
    if (!fetch(object, place, key, Required, &value) || !textValue(value, member(place, key), &text))
        return false;
    // A wall-clock time that daylight saving skips locally is still a valid
    // time in a world (see localTime()).
    const QDateTime result = parseTime(text, &m_localTimes);
    if (!result.isValid()) {
        // As the stream gives it, copied into a world.
        const QString rest = text.mid(19);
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

bool Reader::list(const QJsonObject &object, const QString &place, const QString &key, QJsonArray *out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(member(place, key), QStringLiteral("expected an array, found ") + typeName(value));
    *out = value.toArray();
    return true;
}

bool Reader::objectAt(const QJsonValue &value, const QString &place, QJsonObject *out)
{
    if (!value.isObject())
        return fail(place, QStringLiteral("expected an object, found ") + typeName(value));
    *out = value.toObject();
    return true;
}

bool Reader::dateValue(const QJsonValue &value, const QString &place, QDate *out)
{
    if (value.isNull()) {
        *out = QDate();
        return true;
    }
    if (!value.isString())
        return fail(place, QStringLiteral("expected a date or null, found ") + typeName(value));
    const QString text = value.toString();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date.toString(QStringLiteral("yyyy-MM-dd")) != text)
        return fail(place, quoted(text) + QStringLiteral(" is not a valid date (YYYY-MM-DD)"));
    *out = date;
    return true;
}

bool Reader::integerValue(const QJsonValue &value, const QString &place, int minimum, int maximum,
                          const QString &rangeNote, int *out)
{
    const double number = value.toDouble();
    if (!value.isDouble())
        return fail(place, QStringLiteral("expected an integer, found ") + typeName(value));
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        return fail(place, QStringLiteral("expected an integer, found ") + QString::number(number));
    }
    if (number < minimum || number > maximum) {
        return fail(place, QString::number(number) + QStringLiteral(" is outside %1..%2").arg(minimum).arg(maximum)
                               + rangeNote);
    }
    *out = static_cast<int>(number);
    return true;
}

bool Reader::settingValue(const SettingKey &key, const QJsonValue &value, const QString &place,
                          QVariant *out)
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

bool Reader::readWorld(const QJsonObject &root, World *world)
{
    static const QStringList keys = {
        QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("pluginId"),
        QStringLiteral("settings"), QStringLiteral("protocols"), QStringLiteral("accounts"),
        QStringLiteral("actions"),
    };
    if (!onlyKeys(root, QString(), keys) || !time(root, QString(), QStringLiteral("start"), &world->start)
        || !time(root, QString(), QStringLiteral("end"), &world->end)) {
        return false;
    }
    if (world->end <= world->start) {
        return fail(QStringLiteral("end"), timeText(world->end) + QStringLiteral(" is not after start ")
                                               + timeText(world->start));
    }
    if (!text(root, QString(), QStringLiteral("pluginId"), Optional, &world->pluginId)
        || !readSettings(root, world) || !readProtocols(root, world)) {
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
    for (int i = 0; i < actions.size(); ++i) {
        Action action;
        if (!readAction(actions.at(i), item(QStringLiteral("actions"), i), *world, &action))
            return false;
        world->actions.append(action);
    }
    std::stable_sort(world->actions.begin(), world->actions.end(),
                     [](const Action &a, const Action &b) { return a.at < b.at; });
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
    for (QJsonObject::const_iterator it = settings.constBegin(); it != settings.constEnd(); ++it) {
        if (!findSettingKey(it.key())) {
            return fail(member(place, it.key()),
                        QStringLiteral("unknown setting (known: ") + settingNames() + QLatin1Char(')'));
        }
    }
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
        QStringLiteral("id"), QStringLiteral("protocol"), QStringLiteral("loggedIn"),
        QStringLiteral("contacts"),
    };
    QJsonObject object;
    QJsonValue protocol;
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
    if (m_contactIds.contains(account->id))
        return fail(member(place, QStringLiteral("id")), QStringLiteral("duplicate account id ") + quoted(account->id));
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
        if (contactIds.contains(contact.id)) {
            return fail(member(contactPlace, QStringLiteral("id")), QStringLiteral("duplicate contact id ")
                                                                        + quoted(contact.id) + QStringLiteral(" in account ")
                                                                        + quoted(account->id));
        }
        contactIds.insert(contact.id);
        account->contacts.append(contact);
    }
    return true;
}

bool Reader::readContact(const QJsonValue &value, const QString &place, Contact *contact)
{
    static const QStringList keys = {
        QStringLiteral("id"), QStringLiteral("display"), QStringLiteral("birthday"),
        QStringLiteral("birthdayInDays"), QStringLiteral("extra"), QStringLiteral("valid"),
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
        for (const QString &other : {QStringLiteral("birthday"), QStringLiteral("extra")}) {
            if (object.contains(other))
                return fail(place, QStringLiteral("give either birthdayInDays or ") + other + QStringLiteral(", not both"));
        }
        ExtraField field;
        field.id = QStringLiteral("birthday");
        field.fromStart = true;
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
    if (hasDate == object.contains(QStringLiteral("text")))
        return fail(place, QStringLiteral("give exactly one of date and text"));
    field->isDate = hasDate;
    if (hasDate)
        return dateValue(object.value(QStringLiteral("date")), member(place, QStringLiteral("date")), &field->date);
    return text(object, place, QStringLiteral("text"), Required, &field->text);
}

bool Reader::readAction(const QJsonValue &value, const QString &place, const World &world, Action *action)
{
    QJsonObject object;
    QString name;
    if (!objectAt(value, place, &object) || !time(object, place, QStringLiteral("at"), &action->at)
        || !text(object, place, QStringLiteral("do"), Required, &name)) {
        return false;
    }
    if (!actionKind(name, &action->kind)) {
        return fail(member(place, QStringLiteral("do")), QStringLiteral("unknown action ") + quoted(name)
                                                             + QStringLiteral(" (known: ")
                                                             + actionNames().join(QStringLiteral(", "))
                                                             + QLatin1Char(')'));
    }
    if (action->at < world.start || action->at > world.end) {
        return fail(member(place, QStringLiteral("at")),
                    timeText(action->at) + QStringLiteral(" is outside start..end (") + timeText(world.start)
                        + QStringLiteral("..") + timeText(world.end) + QLatin1Char(')'));
    }

    // The keys of the action's kind, beyond "at" and "do".
    QStringList keys;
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
    default:
        break;
    }
    if (!onlyKeys(object, place, keys + QStringList{QStringLiteral("at"), QStringLiteral("do")}))
        return false;

    QHash<QString, QSet<QString> >::const_iterator account = m_contactIds.constEnd();
    if (keys.contains(QStringLiteral("account"))) {
        if (!text(object, place, QStringLiteral("account"), Required, &action->account))
            return false;
        account = m_contactIds.constFind(action->account);
        if (account == m_contactIds.constEnd())
            return fail(member(place, QStringLiteral("account")), QStringLiteral("no account ") + quoted(action->account));
    }

    switch (action->kind) {
    case Action::Set: {
        if (!text(object, place, QStringLiteral("key"), Required, &action->key))
            return false;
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
        if (!account->contains(action->contact)) {
            return fail(member(place, QStringLiteral("contact")), QStringLiteral("no contact ") + quoted(action->contact)
                                                                      + QStringLiteral(" in account ")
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
        if (object.contains(QStringLiteral("args")) && args != QLatin1String("short")) {
            return fail(member(place, QStringLiteral("args")),
                        QStringLiteral("expected \"short\", found ") + quoted(args));
        }
        action->shortArgs = !args.isEmpty();
        if (action->protocol.isEmpty())
            return fail(member(place, QStringLiteral("id")), QStringLiteral("an empty protocol id"));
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

QString sizeLimitText()
{
    return QStringLiteral("%1 MiB").arg(MaxWorldBytes / (1024 * 1024));
}

// The file's bytes, never more than the limit: a device or a pipe that never
// ends is read only that far. Opening does not wait for a pipe's writer; a
// pipe without one reads as empty.
bool readBounded(const QString &path, QByteArray *out, QString *error)
{
    const auto failure = [&](const QString &what) {
        *error = path + QStringLiteral(": ") + what;
        return false;
    };
    const auto cannotRead = [&]() {
        return failure(QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    };
    const QString tooBig = QStringLiteral("larger than %1, the limit for a world file").arg(sizeLimitText());

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotRead();
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return cannotRead();
    if (S_ISREG(status.st_mode) && status.st_size > MaxWorldBytes)
        return failure(tooBig);

    QByteArray bytes;
    qint64 size = 0;
    bytes.resize(S_ISREG(status.st_mode) ? int(status.st_size) + 1 : 64 * 1024);
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxWorldBytes)
                return failure(tooBig);
            bytes.resize(int(qMin<qint64>(2 * size, MaxWorldBytes + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cannotRead();
        if (got == 0)
            break;
        size += got;
    }
    if (size > MaxWorldBytes)
        return failure(tooBig);
    bytes.resize(int(size));
    *out = bytes;
    return true;
}

} // namespace Internal

bool parseWorld(const QByteArray &json, const QString &fileName, World *world, QString *error)
{
    // Such as a pipe nobody writes to.
    if (json.isEmpty()) {
        *error = fileName + QStringLiteral(": empty, no world in it");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(parseError.offset);
        const int line = before.count('\n') + 1;
        const int column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
        *error = QStringLiteral("%1: line %2, column %3: not valid JSON: %4")
                     .arg(fileName)
                     .arg(line)
                     .arg(column)
                     .arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        *error = fileName + QStringLiteral(": expected an object at the top, found ")
                 + Internal::typeName(document.isArray() ? QJsonValue(document.array()) : QJsonValue());
        return false;
    }
    Internal::Reader reader(fileName);
    World result;
    if (!reader.readWorld(document.object(), &result)) {
        *error = reader.error();
        return false;
    }
    *world = result;
    return true;
}

bool readWorld(const QString &path, World *world, QString *error)
{
    QByteArray json;
    if (!Internal::readBounded(path, &json, error))
        return false;
    return parseWorld(json, path, world, error);
}

} // namespace KelvoSim
