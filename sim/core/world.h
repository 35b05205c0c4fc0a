#ifndef KELVOSIM_WORLD_H
#define KELVOSIM_WORLD_H

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// A world: the host as it stands when the plugin library is loaded, and what
// the host does to the plugin afterwards. Times are the host's local wall
// clock; they are kept as UTC QDateTimes so that arithmetic on them never
// meets a daylight-saving gap.
namespace KelvoSim {

struct ExtraField
{
    QString id;
    bool isDate = true; // a date field ("date", possibly null), else a text field
    QDate date;
    QString text;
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
    QString account;  // login, logout, rename
    QString contact;  // rename
    QString display;  // rename
    QString key;      // set
    QVariant value;   // set: bool, int or QString as the key takes
    QString protocol; // protocol
    bool shortArgs = false; // protocol: "protocol_loaded" with one argument only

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

// The settings the host holds for the plugin, and the type each one takes.
struct SettingKey
{
    const char *key;
    QMetaType::Type type; // Bool, Int or QString
    int minimum;          // Int: the range of the host's spin box
    int maximum;
};
// Known before the plugin loads, so written out here; tst_worldsettings
// holds them to the fields the plugin registers.
const QList<SettingKey> &settingKeys();
const SettingKey *findSettingKey(const QString &key);

QString actionName(Action::Kind kind);
bool actionKind(const QString &name, Action::Kind *kind);
QStringList actionNames();

// "YYYY-MM-DDTHH:MM:SS", the form of every time in a world and in the stream.
QString timeText(const QDateTime &time);

} // namespace KelvoSim

#endif // KELVOSIM_WORLD_H
