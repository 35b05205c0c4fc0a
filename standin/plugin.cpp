// kelvo_plugin: the plugin base, the managers, accounts and protocols.

#include "hostcontrol.h"
#include "record.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvoplugin.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimerEvent>

// The host's data for one plugin. KelvoPlugin creates it in its constructor and deletes it in its
// destructor; the StandIn functions below reach it through pluginPrivate().
class KelvoPluginPrivate
{
public:
    // A registered field under its id. A plugin reads its settings by id
    // many times a tick; keeping the id beside the field spares a copy of
    // every field's id at each read.
    struct Setting
    {
        QString id;
        KelvoField field;
    };

    // Empty until setPluginId() is called, so a plugin cannot learn its id in its own constructor.
    QString id;
    QList<Setting> settings; // in order of registration

    // The position of the setting with this id, or -1. Ids seldom share a
    // length, and comparing lengths first spares a call into QtCore for
    // nearly every setting passed over.
    int settingIndex(const QString &settingId) const
    {
        // At most one entry can match, since addPluginSettingsField() replaces the field of an id
        // it already has.
        for (int i = 0; i < settings.size(); ++i) {
            const QString &candidate = settings.at(i).id;
            if (candidate.size() == settingId.size() && candidate == settingId)
                return i;
        }
        return -1;
    }
};

namespace {

// One accepted slotConnect() call. The plugin is not owned; its destructor takes its connections
// out of the list.
struct Connection
{
    KelvoPlugin *plugin;
    QString source;
    QString signal;
    KelvoSignalHandler handler;
};

// The plugins that exist now, in order of construction. Host protocols are among them, since they
// are plugins too. The list is made on first use, so a plugin constructed during static
// initialisation finds it ready.
QList<KelvoPlugin *> &livePlugins()
{
    static QList<KelvoPlugin *> list;
    return list;
}

// In order of connecting, which is also the order in which emitSignal() calls the handlers.
QList<Connection> &connections()
{
    static QList<Connection> list;
    return list;
}

// Source and signal of each connection the host refuses.
QList<QPair<QString, QString> > &refusedConnections()
{
    static QList<QPair<QString, QString> > list;
    return list;
}

// The name under which the record lists a kind of field; a kind without a case here is listed as
// "other".
QString fieldKindName(KelvoField::Kind kind)
{
    switch (kind) {
    case KelvoField::CheckBox:
        return QLatin1String("checkBox");
    case KelvoField::TextEdit:
        return QLatin1String("textEdit");
    case KelvoField::SpinBox:
        return QLatin1String("spinBox");
    default:
        return QLatin1String("other");
    }
}

// A protocol that the host itself provides. Its id doubles as its name and title, there is nothing
// to load, and a message sent through it ends in the record, where a test of the plugin's
// behaviour can look for it.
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

    void sendMessage(KelvoAccountConnection *account, const QString &contactId,
                     const QString &text, const QString &client, const QString &extra) override
    {
        // A null account is recorded as an empty account id.
        StandIn::Record::instance().append(StandIn::Call{QLatin1String("sendMessage"), {}}
                                               .with(QLatin1String("account"), account ? account->getId() : QString())
                                               .with(QLatin1String("to"), contactId)
                                               .with(QLatin1String("text"), text)
                                               .with(QLatin1String("text4"), client)
                                               .with(QLatin1String("text5"), extra));
    }

    // The host may delete its own protocols.
    void destroy() { delete this; }

private:
    // What getName() and getTitle() answer. The id that findProtocol() compares is the plugin id,
    // which StandIn::registerProtocol() sets to the same text.
    QString m_id;
};

// The protocols made by StandIn::registerProtocol(). This list, not the plugin manager's, decides
// what clearProtocols() deletes.
QList<HostProtocol *> &hostProtocols()
{
    static QList<HostProtocol *> list;
    return list;
}

} // namespace

// KelvoPlugin

KelvoPlugin::KelvoPlugin() : d_kp(new KelvoPluginPrivate)
{
    livePlugins().append(this);
}

KelvoPlugin::~KelvoPlugin()
{
    // Leaving this list is what makes an emitSignal() under way pass over this plugin, as its
    // snapshot may still hold the connections removed below.
    livePlugins().removeAll(this);
    QList<Connection> &list = connections();
    // Backwards, because removeAt() shifts the later entries down. With this plugin's connections
    // at 1 and 2, a forward loop would remove 1, move on to 2 and miss the one that had slid into
    // 1.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).plugin == this)
            list.removeAt(i);
    }
    delete d_kp;
}

QList<KelvoService> KelvoPlugin::getProvidedServices() { return QList<KelvoService>(); }
QStringList KelvoPlugin::getSettingsTags() { return QStringList(); }
QList<QPair<QString, QString> > KelvoPlugin::getSettingsLinks() { return QList<QPair<QString, QString> >(); }
QStringList KelvoPlugin::getSearchPhrases() { return QStringList(); }
QString KelvoPlugin::getLicenseName() { return QString(); }
void KelvoPlugin::setSttingsUi(QWidget *) {}
KelvoPluginRosterHandler *KelvoPlugin::getRosterHandler() const { return nullptr; }
void KelvoPlugin::pluginPrefsUpdated() {}

void KelvoPlugin::addPluginSettingsField(const KelvoField &field)
{
    // Registering an id again replaces the field where it stands: the order is kept, but a value
    // set earlier through setSetting() gives way to the one the new field brings.
    const int i = d_kp->settingIndex(field.getId());
    if (i >= 0)
        d_kp->settings[i].field = field;
    else
        d_kp->settings.append(KelvoPluginPrivate::Setting{field.getId(), field});

    StandIn::Record::instance().append(StandIn::Call{QLatin1String("field"), {}}
                                           .with(QLatin1String("kind"), fieldKindName(field.getKind()))
                                           .with(QLatin1String("id"), field.getId())
                                           .with(QLatin1String("label"), field.getLabel())
                                           .with(QLatin1String("args"), QVariant(field.getFactoryArgs())));
}

KelvoField KelvoPlugin::getPluginPref(const QString &id)
{
    // An unknown id gives a default-made field, so a plugin gets no other sign that the setting
    // was never registered.
    const int i = d_kp->settingIndex(id);
    return i >= 0 ? d_kp->settings.at(i).field : KelvoField();
}

QString KelvoPlugin::getPluginId()
{
    return d_kp->id;
}

bool KelvoPlugin::slotConnect(const QString &source, const QString &signal, KelvoSignalHandler handler)
{
    // There are three outcomes. A refused pair is not stored and answers false. A known source is
    // stored and answers true. An unknown source answers false but is stored all the same, so once
    // a protocol is registered under that id its signals reach the handler.
    const bool refused = refusedConnections().contains(qMakePair(source, signal));
    // The core is known without being registered; any other source has to be a protocol that the
    // manager can find at this moment.
    const bool known = !refused
                       && (source == QLatin1String(StandIn::CoreId)
                           || KelvoPluginManager::getInstance()->findProtocol(source));
    // Repeats are not filtered: a plugin that connects the same handler twice is called twice for
    // each signal.
    if (!refused)
        connections().append(Connection{this, source, signal, handler});
    StandIn::Record::instance().append(StandIn::Call{QLatin1String("connect"), {}}
                                           .with(QLatin1String("source"), source)
                                           .with(QLatin1String("signal"), signal)
                                           .with(QLatin1String("result"), known));
    return known;
}

void KelvoPlugin::postNotification(const QString &type, const QString &title, const QString &text,
                                   const QString &text4, const QString &text5,
                                   const KelvoPluginAction &action, const QList<KelvoArg> &args)
{
    // Posting does nothing but add to the record. The action is noted as whether it has a handler,
    // and the arguments by their number only.
    StandIn::Record::instance().append(StandIn::Call{QLatin1String("notify"), {}}
                                           .with(QLatin1String("type"), type)
                                           .with(QLatin1String("title"), title)
                                           .with(QLatin1String("text"), text)
                                           .with(QLatin1String("text4"), text4)
                                           .with(QLatin1String("text5"), text5)
                                           .with(QLatin1String("action"), action.hasHandler())
                                           .with(QLatin1String("args"), args.size()));
}

// Lets the StandIn functions, which are not members, reach the plugin's id and settings.
KelvoPluginPrivate *KelvoPlugin::pluginPrivate() const
{
    return d_kp;
}

// KelvoProtocol

KelvoProtocol::KelvoProtocol() {}
KelvoProtocol::~KelvoProtocol() {}
QString KelvoProtocol::getProtocolName() { return getName(); }
QString KelvoProtocol::getProtocolIcon() { return QString(); }
QStringList KelvoProtocol::getStatusTexts() { return QStringList(); }
void KelvoProtocol::setStatus(KelvoAccountConnection *, int) {}
void KelvoProtocol::connectAccount(KelvoAccountConnection *) {}
void KelvoProtocol::disconnectAccount(KelvoAccountConnection *) {}
void KelvoProtocol::addContact(KelvoAccountConnection *, const QString &) {}
void KelvoProtocol::removeContact(KelvoAccountConnection *, const QString &) {}

// KelvoAccountConnection

KelvoAccountConnection::KelvoAccountConnection(const QString &id, const QString &protocolId)
    : m_id(id), m_protocolId(protocolId), m_loggedIn(false)
{
}

QString KelvoAccountConnection::getId() const { return m_id; }
bool KelvoAccountConnection::isLoggedIn() const { return m_loggedIn; }
QString KelvoAccountConnection::getProtocolId() const { return m_protocolId; }
void KelvoAccountConnection::setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }

KelvoProtocol *KelvoAccountConnection::getProtocol() const
{
    // An account without a protocol id has no protocol, and the manager is not asked.
    if (m_protocolId.isEmpty())
        return nullptr;
    // Looked up on each call instead of being stored, so the account follows what is registered:
    // null before its protocol is there and null again after clearProtocols().
    return KelvoPluginManager::getInstance()->findProtocol(m_protocolId);
}

// KelvoAccountManager

KelvoAccountManager::KelvoAccountManager() {}

KelvoAccountManager::~KelvoAccountManager()
{
    // The manager owns its accounts.
    clear();
}

KelvoAccountManager *KelvoAccountManager::getInstance()
{
    static KelvoAccountManager manager;
    return &manager;
}

QList<KelvoAccountConnection *> KelvoAccountManager::getLoggedInAccounts() const
{
    QList<KelvoAccountConnection *> result;
    for (KelvoAccountConnection *account : m_accounts) {
        if (account->isLoggedIn())
            result.append(account);
    }
    return result;
}

QList<KelvoAccountConnection *> KelvoAccountManager::getAccounts() const
{
    // The list is the caller's copy, but the accounts in it still belong to the manager and last
    // until clear().
    return m_accounts;
}

KelvoAccountConnection *KelvoAccountManager::addAccount(const QString &id, const QString &protocolId)
{
    KelvoAccountConnection *account = new KelvoAccountConnection(id, protocolId);
    // Ids are not checked for duplicates; findAccount() gives the first account added under an id.
    m_accounts.append(account);
    return account;
}

KelvoAccountConnection *KelvoAccountManager::findAccount(const QString &id) const
{
    for (KelvoAccountConnection *account : m_accounts) {
        if (account->getId() == id)
            return account;
    }
    return nullptr;
}

void KelvoAccountManager::clear()
{
    // Account pointers handed out earlier are invalid from here on.
    qDeleteAll(m_accounts);
    m_accounts.clear();
}

// KelvoPluginManager

KelvoPluginManager::KelvoPluginManager() {}

KelvoPluginManager *KelvoPluginManager::getInstance()
{
    static KelvoPluginManager manager;
    return &manager;
}

QList<KelvoProtocol *> KelvoPluginManager::getRegisteredProtocols() const
{
    return m_protocols;
}

void KelvoPluginManager::registerProtocol(KelvoProtocol *protocol)
{
    // Only the pointer is kept; the manager does not take ownership.
    m_protocols.append(protocol);
}

KelvoProtocol *KelvoPluginManager::findProtocol(const QString &id) const
{
    // The first protocol registered under an id wins. The comparison reads the plugin id, so a
    // protocol whose id has not been set cannot be found by it.
    for (KelvoProtocol *protocol : m_protocols) {
        if (protocol->getPluginId() == id)
            return protocol;
    }
    return nullptr;
}

void KelvoPluginManager::clear()
{
    // Forgets the protocols without deleting them.
    m_protocols.clear();
}

// The host's control side

namespace StandIn {

// The source name of the host's own signals, which slotConnect() accepts without a registered
// protocol.
const char *const CoreId = "__KelvoPluginCore";

QList<KelvoPlugin *> plugins()
{
    return livePlugins();
}

void setPluginId(KelvoPlugin *plugin, const QString &id)
{
    plugin->pluginPrivate()->id = id;
}

QList<KelvoField> settingsFields(KelvoPlugin *plugin)
{
    // Copies in order of registration; changing them does not change the plugin's settings.
    QList<KelvoField> fields;
    for (const KelvoPluginPrivate::Setting &setting : plugin->pluginPrivate()->settings)
        fields.append(setting.field);
    return fields;
}

void forgetSettings(KelvoPlugin *plugin)
{
    // Until the plugin registers its fields again, getPluginPref() gives default-made fields and
    // setSetting() answers false.
    plugin->pluginPrivate()->settings.clear();
}

bool setSetting(KelvoPlugin *plugin, const QString &id, const QVariant &value)
{
    KelvoPluginPrivate *d = plugin->pluginPrivate();
    const int i = d->settingIndex(id);
    if (i < 0)
        return false;
    // A reference into the list, so that the new value lands in the stored field, which is what
    // getPluginPref() reads.
    KelvoField &field = d->settings[i].field;
    // The value's type must fit the kind exactly, with no conversion: the integer 1 is refused for
    // a check box, and the string "5" for a spin box. A refusal leaves the field as it was.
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
    default:
        return false;
    }
}

// Plugins hand in their own members cast to members of KelvoPlugin, and the
// call lands on the plugin's object, whose dynamic type holds the member: well
// defined, but GCC's vptr check compares the adjusted object with KelvoPlugin
// and reports it.
__attribute__((no_sanitize("vptr")))
void emitSignal(const QString &source, const QString &signal, QList<KelvoArg> args)
{
    // Handlers may connect or destroy plugins, which changes the live list, so the loop runs over
    // a copy. A connection made by a handler is first called at the next signal.
    const QList<Connection> snapshot = connections();
    for (const Connection &c : snapshot) {
        if (c.source != source || c.signal != signal)
            continue;
        // A handler may have destroyed a plugin whose connection is still in the snapshot.
        if (!livePlugins().contains(c.plugin))
            continue;
        (c.plugin->*c.handler)(signal, args);
    }
}

// Counts stored connections, including those to unknown sources for which slotConnect() answered
// false.
int connectionCount(KelvoPlugin *plugin)
{
    int n = 0;
    for (const Connection &c : connections()) {
        if (c.plugin == plugin)
            ++n;
    }
    return n;
}

void refuseConnection(const QString &source, const QString &signal)
{
    // Affects later slotConnect() calls only; a connection already made stays.
    refusedConnections().append(qMakePair(source, signal));
}

void acceptAllConnections()
{
    // Connections turned down earlier were not stored, so a plugin has to connect again to get
    // them.
    refusedConnections().clear();
}

void deliverTick(KelvoPlugin *plugin)
{
    // KelvoPlugin gives no direct way to a QObject, so the cast looks for one in the plugin's
    // dynamic type. A plugin that is not also a QObject gets no tick.
    QObject *object = dynamic_cast<QObject *>(plugin);
    if (!object)
        return;
    // The tick is a timer event with id 0, made by hand so that no real timer or event loop is
    // needed. sendEvent() delivers it at once and does not take ownership, so the event can live
    // on the stack.
    QTimerEvent event(0);
    QCoreApplication::sendEvent(object, &event);
}

KelvoProtocol *registerProtocol(const QString &id)
{
    HostProtocol *protocol = new HostProtocol(id);
    // The id is set before the protocol reaches the manager, which knows protocols by their plugin
    // id.
    setPluginId(protocol, id);
    hostProtocols().append(protocol);
    KelvoPluginManager::getInstance()->registerProtocol(protocol);
    return protocol;
}

void clearProtocols()
{
    // The manager forgets the protocols before they are deleted, so that findProtocol() cannot
    // meet a deleted one while the loop runs.
    KelvoPluginManager::getInstance()->clear();
    for (HostProtocol *protocol : hostProtocols())
        protocol->destroy();
    hostProtocols().clear();
}

void logIn(KelvoAccountConnection *account)
{
    // Set before the signal, so that a handler asking for the logged-in accounts already finds
    // this one.
    account->setLoggedIn(true);
    // An account whose protocol is not registered is logged in without a signal.
    if (KelvoProtocol *protocol = account->getProtocol())
        emitSignal(protocol->getPluginId(), QLatin1String("account_logged_in"));
}

void logOut(KelvoAccountConnection *account)
{
    // Changes the state only; unlike logIn(), it emits no signal.
    account->setLoggedIn(false);
}

} // namespace StandIn
