// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "benchworld.h"

#include "benchroster.h"
#include "ticklog.h"

#include <hostcontrol.h>

#include <kelvoaccountconnection.h>

#include <QtCore/QDir>
#include <QtCore/QHash>

namespace Bench {

namespace {
const char logName[] = "bvp_log.txt";

// Learning the log takes a few loads of the library; each roster size is
// learnt once per run, before the world that needs it is built.
QByteArray tickLogFor(int contacts)
{
    static QHash<int, QByteArray> known;
    if (!known.contains(contacts))
        known.insert(contacts, steadyTickLog(contacts, benchDate()));
    return known.value(contacts);
}
} // namespace

QDate benchDate()
{
    return QDate(2026, 6, 1);
}

BenchWorld::BenchWorld(int contacts, LogState log, int registered)
    : m_tickLog(log == LogOpen ? tickLogFor(contacts) : QByteArray()), m_host(benchDate())
{
    if (!m_host.isLoaded())
        qFatal("%s", qPrintable(m_host.loadError()));
    const QDir dir(m_host.directory());
    // The log stays closed the way it does in the field: the file cannot be
    // opened (here a directory of its name stands in the way).
    if (log == LogClosed && !dir.mkdir(logName))
        qFatal("cannot block %s", qPrintable(dir.filePath(logName)));
    // Ahead of the roster's account, so that filling the register walks
    // nothing else.
    KelvoAccountConnection *filling = registered > 0 ? m_host.addAccount("gg/0") : 0;
    addContacts(m_host.addAccount("gg/1"), 0, contacts, benchDate());
    m_host.load();
    // The day's first tick resets the roster; every later one is steady.
    StandIn::deliverTick(m_host.plugin());
    if (filling) {
        fillRegister(filling, registered);
        filling->setLoggedIn(false);
    }
    m_floor.reset(new FloorWalk(m_tickLog, log == LogOpen ? dir.filePath("floor_log.txt") : QString()));
}

// A contact with its birthday today comes before each tick and is handled
// by it: the register holds them all. The names are as long as most of the
// roster's, and none is on it.
void BenchWorld::fillRegister(KelvoAccountConnection *account, int names)
{
    const QDate birthday(1990, benchDate().month(), benchDate().day());
    m_host.clearCalls();
    for (int i = 0; i < names; ++i) {
        m_host.addContact(account, QStringLiteral("filler%1").arg(i),
                          QStringLiteral("Kontakt %1").arg(i, 5, 10, QLatin1Char('0')), birthday);
        StandIn::deliverTick(m_host.plugin());
    }
    if (m_host.calls(QStringLiteral("notify")).size() != names)
        qFatal("the register does not hold the %d names it was given", names);
    m_host.clearCalls();
}

void BenchWorld::tick()
{
    StandIn::deliverTick(m_host.plugin());
}

} // namespace Bench
