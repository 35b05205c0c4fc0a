// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_PLUGINSTATE_P_H
#define STANDIN_PLUGINSTATE_P_H

// What kelvo_plugin keeps of the plugins it runs, shared by its sources.

#include <kelvofield.h>
#include <kelvoplugin.h>
#include <kelvosignalhandler.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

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

    QString id;
    QList<Setting> settings; // in order of registration
    // The source and signal of each of its connections, so that its object
    // takes them away without a look at anyone else's: a protocol has none,
    // and the host takes thousands of them down at once.
    QList<QPair<QString, QString> > connectedTo;

    // The position of the setting with this id, or -1. Ids seldom share a
    // length, and comparing lengths first spares a call into QtCore for
    // nearly every setting passed over.
    int settingIndex(const QString &settingId) const
    {
        for (int i = 0; i < settings.size(); ++i) {
            const QString &candidate = settings.at(i).id;
            if (candidate.size() == settingId.size() && candidate == settingId)
                return i;
        }
        return -1;
    }
};

namespace StandIn {
namespace Internal {

struct Connection
{
    KelvoPlugin *plugin; // null once its object is gone
    KelvoSignalHandler handler;
};

// The plugin objects alive in the process, in order of construction.
QList<KelvoPlugin *> &livePlugins();
// The state of a live plugin object: the interface header gives a plugin no
// way to it.
KelvoPluginPrivate *pluginState(const KelvoPlugin *plugin);
// Connects the handler of the plugin to that signal of that source, after
// every connection made so far.
void addConnection(KelvoPlugin *plugin, const QString &source, const QString &signal, KelvoSignalHandler handler);
// Takes away every connection of a plugin whose object goes.
void dropConnections(KelvoPlugin *plugin, const QList<QPair<QString, QString> > &connectedTo);
// Source and signal of each connection the host refuses.
QList<QPair<QString, QString> > &refusedConnections();

} // namespace Internal
} // namespace StandIn

#endif // STANDIN_PLUGINSTATE_P_H
