#include "benchworld.h"

#include "benchroster.h"
#include "ticklog.h"

#include <host.h>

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

BenchWorld::BenchWorld(int contacts, LogState log)
    : m_tickLog(log == LogOpen ? tickLogFor(contacts) : QByteArray()), m_host(benchDate())
{
    if (!m_host.isLoaded())
        qFatal("%s", qPrintable(m_host.loadError()));
    const QDir dir(m_host.directory());
    // The log stays closed the way it does in the field: the file cannot be
    // opened (here a directory of its name stands in the way).
    if (log == LogClosed && !dir.mkdir(logName))
        qFatal("cannot block %s", qPrintable(dir.filePath(logName)));
    addContacts(m_host.addAccount("gg/1"), 0, contacts, benchDate());
    m_host.load();
    // The day's first tick resets the roster; every later one is steady.
    StandIn::deliverTick(m_host.plugin());
    m_floor.reset(new FloorWalk(m_tickLog, log == LogOpen ? dir.filePath("floor_log.txt") : QString()));
}

void BenchWorld::tick()
{
    StandIn::deliverTick(m_host.plugin());
}

} // namespace Bench
