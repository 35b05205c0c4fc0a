// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BENCHWORLD_H
#define BENCHWORLD_H

#include "floorwalk.h"

#include <pluginfixture.h>

#include <QtCore/QDate>
#include <QtCore/QScopedPointer>

// A fresh stand-in host with one logged-in account holding a bench roster,
// and the plugin loaded and past its first tick of the day, so that every
// further tick is a steady-state one. With a register, the plugin has
// handled that many other contacts today, and every birthday on the roster
// is looked up among their names.
namespace Bench {

enum LogState { LogClosed, LogOpen };

// The day every tick benchmark runs on.
QDate benchDate();

class BenchWorld
{
public:
    BenchWorld(int contacts, LogState log, int registered = 0);

    // One tick of the plugin, as its timer delivers it.
    void tick();
    FloorWalk &floor() { return *m_floor; }
    PluginFixture &host() { return m_host; }

private:
    void fillRegister(KelvoAccountConnection *account, int names);

    // Learnt before m_host is built: learning runs hosts of its own.
    QByteArray m_tickLog;
    PluginFixture m_host;
    QScopedPointer<FloorWalk> m_floor;
};

} // namespace Bench

#endif // BENCHWORLD_H
