// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_EVENT_H
#define KELVOSIM_EVENT_H

#include <record.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace KelvoSim {

// One thing that happened in a run, at a time: what the host did
// ("library-load", "plugin", "action", "loaded", "library-unload", "end") or
// a call of the plugin into the host, the StandIn::Record call itself.
// Fields keep the order in which the event stream shows them.
struct Event : StandIn::Call
{
    Event(const QDateTime &time, const QString &ev, const QList<QPair<QString, QVariant> > &fields = {})
        : StandIn::Call{ev, fields}, time(time)
    {
    }
    Event(const QDateTime &time, const StandIn::Call &call) : StandIn::Call(call), time(time) {}

    QDateTime time; // the host's wall clock, simulated or not, kept as in a World
};

} // namespace KelvoSim

#endif // KELVOSIM_EVENT_H
