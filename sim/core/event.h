#ifndef KELVOSIM_EVENT_H
#define KELVOSIM_EVENT_H

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace KelvoSim {

// One thing that happened in a run: what the host did ("library-load",
// "plugin", "action", "loaded", "library-unload", "end") or a call of the
// plugin into the host, named as StandIn::Record names it. Fields keep the
// order in which the event stream shows them.
struct Event
{
    QDateTime time; // the host's wall clock, simulated or not, kept as in a World
    QString ev;
    QList<QPair<QString, QVariant> > fields;

    QVariant value(const QString &key) const;
};

} // namespace KelvoSim

#endif // KELVOSIM_EVENT_H
