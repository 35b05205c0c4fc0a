// kelvo_plugin: the messenger's signals, from the plugins' connections to
// the handlers an emission calls.

#include "hostcontrol.h"
#include "pluginstate_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QTimerEvent>

using namespace StandIn::Internal;

namespace StandIn {

namespace Internal {

// Never destroyed: a plugin object that is a static of the program itself
// (a unit test that links the plugin's code) is destroyed at exit after
// anything first used later than it was made, and still takes its
// connections away.
QList<Connection> &connections()
{
    static QList<Connection> *list = new QList<Connection>;
    return *list;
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
__attribute__((no_sanitize("vptr")))
void emitSignal(const QString &source, const QString &signal, QList<KelvoArg> args)
{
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
