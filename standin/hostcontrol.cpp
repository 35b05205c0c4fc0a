// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo_plugin: the host's control side.

#include "hostcontrol.h"
#include "pluginstate_p.h"
#include "record.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

using namespace StandIn::Internal;

namespace {

// A protocol that has no network behind it: its id doubles as name and title, and a message sent
// through it ends as a call in the record.
class HostProtocol : public KelvoProtocol
{
public:
    explicit HostProtocol(const QString &id) : m_id(id) {}
    ~HostProtocol() {}

    QString getName() override { return m_id; }
    QString getTitle() override { return m_id; }
    QString getIndexedText(int) override { return QString(); }
    QString getAuthor() override { return QString(); }
    QString getDescription() override { return QString(); }
    int getVersion() override { return 1; }
    QString getWebsite() override { return QString(); }
    QString getEmail() override { return QString(); }
    bool loadPlugin() override { return true; }
    void unloadPlugin() override {}

    void sendMessage(KelvoAccountConnection *account, const QString &contactId, const QString &text,
                     const QString &client, const QString &extra) override
    {
        StandIn::Record &record = StandIn::Record::instance();
        const QLatin1String ev("sendMessage");
        // Asked first, so that the call and its strings are built only when they are kept,
        // observed or set to run an action.
        if (record.takes(ev)) {
            // A null account is recorded with an empty id instead of being dereferenced.
            record.append(StandIn::Call{ev, {}}
                              .with(QLatin1String("account"), account ? account->getId() : QString())
                              .with(QLatin1String("to"), contactId)
                              .with(QLatin1String("text"), text)
                              .with(QLatin1String("text4"), client)
                              .with(QLatin1String("text5"), extra));
        }
    }

    // The host may delete its own protocols.
    void destroy() { delete this; }

private:
    QString m_id;
};

// Holds the protocols made by registerProtocol(), which clearProtocols() deletes. The list is
// built on first use, so it needs no static initialization order.
QList<HostProtocol *> &hostProtocols()
{
    static QList<HostProtocol *> list;
    return list;
}

} // namespace

namespace StandIn {

QList<KelvoPlugin *> plugins()
{
    return livePlugins();
}

void setPluginId(KelvoPlugin *plugin, const QString &id)
{
    pluginState(plugin)->id = id;
}

QList<KelvoField> settingsFields(KelvoPlugin *plugin)
{
    QList<KelvoField> fields;
    for (const KelvoPluginPrivate::Setting &setting : pluginState(plugin)->settings)
        fields.append(setting.field);
    return fields;
}

KelvoField storedSetting(KelvoPlugin *plugin, const QString &id)
{
    const KelvoPluginPrivate *state = pluginState(plugin);
    const int i = state->settingIndex(id);
    // settingIndex() gives a negative index for an unknown id, which becomes an empty field here.
    return i >= 0 ? state->settings.at(i).field : KelvoField();
}

void forgetSettings(KelvoPlugin *plugin)
{
    pluginState(plugin)->settings.clear();
}

// Types are matched exactly, with no conversion: the int 1 is refused for a check box, although
// toBool() would make it true.
bool setSetting(KelvoPlugin *plugin, const QString &id, const QVariant &value)
{
    KelvoPluginPrivate *d = pluginState(plugin);
    const int i = d->settingIndex(id);
    if (i < 0)
        return false;
    // A reference into the store, so the setters below change the stored field itself and not a
    // copy.
    KelvoField &field = d->settings[i].field;
    switch (field.getKind()) {
    case KelvoField::CheckBox:
        if (value.userType() != QMetaType::Bool)
            return false;
        field.setChecked(value.toBool());
        return true;
    case KelvoField::SpinBox:
        if (value.userType() != QMetaType::Int)
            return false;
        field.setIntValue(value.toInt());
        return true;
    case KelvoField::TextEdit:
        if (value.userType() != QMetaType::QString)
            return false;
        field.setText(value.toString());
        return true;
    // Field kinds other than these three hold no value that can be set here.
    default:
        return false;
    }
}

KelvoProtocol *registerProtocol(const QString &id)
{
    HostProtocol *protocol = new HostProtocol(id);
    // Set before registration, so the manager is never handed a protocol that lacks its id;
    // logIn() later uses that id as the signal's source.
    setPluginId(protocol, id);
    hostProtocols().append(protocol);
    KelvoPluginManager::getInstance()->registerProtocol(protocol);
    return protocol;
}

void clearProtocols()
{
    // The manager is emptied while the objects still exist, so it is not left pointing at deleted
    // protocols.
    KelvoPluginManager::getInstance()->clear();
    for (HostProtocol *protocol : hostProtocols())
        protocol->destroy();
    // The pointers are dead by now; keeping them would delete the same objects again on the next
    // call.
    hostProtocols().clear();
}

KelvoAccountConnection *addAccount(const QString &id, const QString &protocol, bool loggedIn, MissingProtocol missing)
{
    // The host's own question, not the plugin's.
    Record::instance().enterHostSide();
    // The lookup keeps ids single: a second account on "x" shares the protocol registered for the
    // first. With ProtocolComesLater nothing is registered, and the account's getProtocol() stays
    // null until "x" arrives.
    if (missing == RegisterProtocol && !protocol.isEmpty()
        && !KelvoPluginManager::getInstance()->findProtocol(protocol))
        registerProtocol(protocol);
    KelvoAccountConnection *account = KelvoAccountManager::getInstance()->addAccount(id, protocol);
    // Must pair with enterHostSide(): the calls nest, and one left open would keep the plugin's
    // later queries out of the record.
    Record::instance().leaveHostSide();
    account->setLoggedIn(loggedIn);
    return account;
}

void logIn(KelvoAccountConnection *account)
{
    // The state changes before the signal goes out, so a handler that asks the account already
    // sees it logged in.
    account->setLoggedIn(true);
    // An account with no protocol, or one whose protocol is not registered yet, logs in without a
    // signal.
    if (KelvoProtocol *protocol = account->getProtocol())
        emitSignal(protocol->getPluginId(), QLatin1String("account_logged_in"));
}

void logOut(KelvoAccountConnection *account)
{
    account->setLoggedIn(false);
}

} // namespace StandIn
