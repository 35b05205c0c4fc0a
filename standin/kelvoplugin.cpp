// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo_plugin: the plugin base.

#include "hostcontrol.h"
#include "pluginstate_p.h"
#include "record.h"

#include <kelvoplugin.h>
#include <kelvopluginmanager.h>

#include <QtCore/QHash>

using namespace StandIn::Internal;

namespace StandIn {
namespace Internal {

// Keeps the state behind each plugin object and records what plugins ask of the host. The
// constructor enters the object in a process-wide list and in a hash that leads to its
// KelvoPluginPrivate; the destructor takes it out of both. Settings fields are stored there and
// read back by id, while connections go to a registry shared by the plugins, with a note of each
// in connectedTo for the removal.
QList<KelvoPlugin *> &livePlugins()
{
    static QList<KelvoPlugin *> list;
    return list;
}

QHash<const KelvoPlugin *, KelvoPluginPrivate *> &pluginStates()
{
    static QHash<const KelvoPlugin *, KelvoPluginPrivate *> states;
    return states;
}

// The pointer serves only as a key and is not dereferenced; one that is not registered gives null.
KelvoPluginPrivate *pluginState(const KelvoPlugin *plugin)
{
    return pluginStates().value(plugin);
}

} // namespace Internal
} // namespace StandIn

namespace {

// Names the kind for the record; a kind without a case here, such as TextInfo, becomes "other".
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

} // namespace

KelvoPlugin::KelvoPlugin() : d_kp(new KelvoPluginPrivate)
{
    livePlugins().append(this);
    pluginStates().insert(this, d_kp);
}

KelvoPlugin::~KelvoPlugin()
{
    // Once in the list; the host takes its protocols down in the order it
    // made them, so the search ends at the front.
    livePlugins().removeOne(this);
    pluginStates().remove(this);
    // Must come before the delete, since connectedTo lives in d_kp.
    dropConnections(this, d_kp->connectedTo);
    delete d_kp;
}

QList<KelvoService> KelvoPlugin::getProvidedServices()
{
    return QList<KelvoService>();
}
QStringList KelvoPlugin::getSettingsTags()
{
    return QStringList();
}
QList<QPair<QString, QString> > KelvoPlugin::getSettingsLinks()
{
    return QList<QPair<QString, QString> >();
}
QStringList KelvoPlugin::getSearchPhrases()
{
    return QStringList();
}
QString KelvoPlugin::getLicenseName()
{
    return QString();
}
void KelvoPlugin::setSttingsUi(QWidget *) {}
KelvoPluginRosterHandler *KelvoPlugin::getRosterHandler() const
{
    return nullptr;
}
void KelvoPlugin::pluginPrefsUpdated() {}

void KelvoPlugin::addPluginSettingsField(const KelvoField &field)
{
    // A known id has its field replaced in place, which keeps the order of registration: adding a,
    // b and then a again leaves a, b with the newer a.
    const int i = d_kp->settingIndex(field.getId());
    if (i >= 0)
        d_kp->settings[i].field = field;
    else
        d_kp->settings.append(KelvoPluginPrivate::Setting{field.getId(), field});

    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("field");
    // Asked before the call is put together, so the values are gathered only when the record wants
    // them.
    if (record.takes(ev)) {
        record.append(StandIn::Call{ev, {}}
                          .with(QLatin1String("kind"), fieldKindName(field.getKind()))
                          .with(QLatin1String("id"), field.getId())
                          .with(QLatin1String("label"), field.getLabel())
                          .with(QLatin1String("args"), QVariant(field.getFactoryArgs())));
    }
}

KelvoField KelvoPlugin::getPluginPref(const QString &id)
{
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("getPluginPref");
    if (record.takesQuery(ev))
        record.ask(StandIn::Call{ev, {}}.with(QLatin1String("id"), id));
    const int i = d_kp->settingIndex(id);
    // An id that was never added is no error: the caller gets a field of kind Empty.
    return i >= 0 ? d_kp->settings.at(i).field : KelvoField();
}

QString KelvoPlugin::getPluginId()
{
    return d_kp->id;
}

bool KelvoPlugin::slotConnect(const QString &source, const QString &signal, KelvoSignalHandler handler)
{
    // A refused pair gives false and no connection. Otherwise the result tells whether the source
    // is the core or a registered protocol.
    const bool refused = refusedConnections().contains(qMakePair(source, signal));
    const bool known = !refused
                       && (source == QLatin1String(StandIn::CoreId)
                           || KelvoPluginManager::getInstance()->findProtocol(source));
    // This goes by refused, not by known: a source that is not registered is still connected
    // although the caller gets false. Repeated calls are not merged, so each adds another
    // connection.
    if (!refused) {
        addConnection(this, source, signal, handler);
        d_kp->connectedTo.append(qMakePair(source, signal));
    }
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("connect");
    if (record.takes(ev)) {
        record.append(StandIn::Call{ev, {}}
                          .with(QLatin1String("source"), source)
                          .with(QLatin1String("signal"), signal)
                          .with(QLatin1String("result"), known));
    }
    return known;
}

void KelvoPlugin::postNotification(const QString &type, const QString &title, const QString &text, const QString &text4,
                                   const QString &text5, const KelvoPluginAction &action, const QList<KelvoArg> &args)
{
    // A notification goes no further than the record, which gets only whether the action has a
    // handler and how many arguments came along.
    StandIn::Record &record = StandIn::Record::instance();
    const QLatin1String ev("notify");
    if (record.takes(ev)) {
        record.append(StandIn::Call{ev, {}}
                          .with(QLatin1String("type"), type)
                          .with(QLatin1String("title"), title)
                          .with(QLatin1String("text"), text)
                          .with(QLatin1String("text4"), text4)
                          .with(QLatin1String("text5"), text5)
                          .with(QLatin1String("action"), action.hasHandler())
                          .with(QLatin1String("args"), args.size()));
    }
}
