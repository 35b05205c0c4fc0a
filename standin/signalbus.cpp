// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo_plugin: the messenger's signals, from the plugins' connections to
// the handlers an emission calls.

#include "hostcontrol.h"
#include "pluginstate_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QTimerEvent>
#include <QtCore/QVector>

#include <algorithm>

using namespace StandIn::Internal;

namespace StandIn {

namespace {

typedef QPair<QString, QString> SignalKey; // source, signal

// The connections by source and signal, each list in order of connection.
// An emission calls the entries of its list that were there when it began,
// by position, so that it costs what those handlers do and no more. A
// handler may connect (its entry goes behind the ones the emission calls)
// or destroy a plugin (its entries are blanked, and the lists closed up once
// no emission is under way): neither moves an entry still to be called.
struct SignalBus
{
    QHash<SignalKey, QVector<Connection> > bySignal;
    int emitting = 0;
    QList<SignalKey> blanked; // lists holding blanked entries
};

// Never destroyed: a plugin object that is a static of the program itself
// (a unit test that links the plugin's code) is destroyed at exit after
// anything first used later than it was made, and still takes its
// connections away.
SignalBus &bus()
{
    static SignalBus *signalBus = new SignalBus;
    return *signalBus;
}

// Drops the entries of one list that match, and the list once it is empty.
template <typename Match> void removeFrom(SignalBus &signalBus, const SignalKey &key, Match match)
{
    const QHash<SignalKey, QVector<Connection> >::iterator it = signalBus.bySignal.find(key);
    if (it == signalBus.bySignal.end())
        return;
    it->erase(std::remove_if(it->begin(), it->end(), match), it->end());
    if (it->isEmpty())
        signalBus.bySignal.erase(it);
}

// One emission under way, for as long as it lasts; the last one to end
// closes up what handlers blanked.
class Emitting
{
public:
    explicit Emitting(SignalBus &signalBus) : m_bus(signalBus) { ++m_bus.emitting; }
    ~Emitting()
    {
        if (--m_bus.emitting > 0 || m_bus.blanked.isEmpty())
            return;
        const QList<SignalKey> blanked = m_bus.blanked;
        m_bus.blanked.clear();
        for (const SignalKey &key : blanked)
            removeFrom(m_bus, key, [](const Connection &c) { return !c.plugin; });
    }

private:
    SignalBus &m_bus;
};

} // namespace

namespace Internal {

void addConnection(KelvoPlugin *plugin, const QString &source, const QString &signal, KelvoSignalHandler handler)
{
    bus().bySignal[qMakePair(source, signal)].append(Connection{plugin, handler});
}

void dropConnections(KelvoPlugin *plugin, const QList<QPair<QString, QString> > &connectedTo)
{
    SignalBus &signalBus = bus();
    for (const SignalKey &key : connectedTo) {
        if (signalBus.emitting == 0) {
            removeFrom(signalBus, key, [plugin](const Connection &c) { return c.plugin == plugin; });
            continue;
        }
        const QHash<SignalKey, QVector<Connection> >::iterator it = signalBus.bySignal.find(key);
        if (it == signalBus.bySignal.end())
            continue;
        for (Connection &c : *it) {
            if (c.plugin == plugin)
                c.plugin = nullptr;
        }
        signalBus.blanked.append(key);
    }
}

QList<QPair<QString, QString> > &refusedConnections()
{
    static QList<QPair<QString, QString> > list;
    return list;
}

} // namespace Internal

const char *const CoreId = "__KelvoPluginCore";

// Plugins hand in their own members cast to members of KelvoPlugin, and the
// call lands on the plugin's object, whose dynamic type holds the member: well
// defined, but GCC's vptr check compares the adjusted object with KelvoPlugin
// and reports it.
__attribute__((no_sanitize("vptr"))) void emitSignal(const QString &source, const QString &signal, QList<KelvoArg> args)
{
    SignalBus &signalBus = bus();
    const SignalKey key(source, signal);
    QHash<SignalKey, QVector<Connection> >::const_iterator list = signalBus.bySignal.constFind(key);
    if (list == signalBus.bySignal.constEnd())
        return;
    const int count = list->size();
    const Emitting emitting(signalBus);
    for (int i = 0; i < count; ++i) {
        // A handler that connects may have moved the list, or the whole
        // table; while an emission is under way neither loses an entry.
        if (i > 0)
            list = signalBus.bySignal.constFind(key);
        const Connection c = list->at(i);
        // Blanked: a handler destroyed that plugin.
        if (c.plugin)
            (c.plugin->*c.handler)(signal, args);
    }
}

int connectionCount(KelvoPlugin *plugin)
{
    const KelvoPluginPrivate *state = pluginState(plugin);
    return state ? state->connectedTo.size() : 0;
}

void refuseConnection(const QString &source, const QString &signal)
{
    refusedConnections().append(qMakePair(source, signal));
}

void acceptAllConnections()
{
    refusedConnections().clear();
}

void deliverTick(KelvoPlugin *plugin)
{
    QObject *object = dynamic_cast<QObject *>(plugin);
    if (!object)
        return;
    QTimerEvent event(0);
    // Qt drops an event sent in a process without an application object;
    // such a host hands the tick to the object itself.
    if (QCoreApplication::instance())
        QCoreApplication::sendEvent(object, &event);
    else
        object->event(&event);
}

} // namespace StandIn
