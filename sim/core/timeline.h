#ifndef KELVOSIM_TIMELINE_H
#define KELVOSIM_TIMELINE_H

#include "event.h"
#include "world.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace KelvoSim {

// The readable form of a run, for a person: a heading for each new date,
// then one line per event with its time and what happened in words, texts
// quoted as the user sees them; the final roster as a tree.
class Timeline
{
public:
    // Lines (each ending in a newline) for the next event of the run.
    QString format(const Event &event);

private:
    QDate m_day;
};

// What a world holds, in two lines, to head the timeline.
QString worldSummary(const World &world, const QString &fileName);

// The roster of an "end" event: each account with its contacts, then the
// groups with their custom entries.
QString rosterTree(const Event &end);

} // namespace KelvoSim

#endif // KELVOSIM_TIMELINE_H
