// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_TIMELINE_H
#define KELVOSIM_TIMELINE_H

#include "event.h"
#include "world.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace KelvoSim {

// The readable form of a run, for a person: a heading for each new date
// with the UTC offset in force, then one line per event with its time (and
// the offset again on the first line after the clocks change) and what
// happened in words; the final roster as a tree. Names, ids and texts from
// the world or the plugin stand in double quotes, with quotes, backslashes
// and every character that could break or rewrite a line (controls, line
// separators, bidirectional overrides) escaped, so that one event is always
// one line.
class Timeline
{
public:
    // The world's settings, shown where the host gives them to the plugin.
    explicit Timeline(const QList<QPair<QString, QVariant> > &worldSettings = {});

    // Lines (each ending in a newline) for the next event of the run.
    QString format(const Event &event);
    // The heading of time's date, with the offset in force at time; the
    // events after it on that date get none of their own.
    QString dayHeading(const QDateTime &time);

private:
    QList<QPair<QString, QVariant> > m_worldSettings;
    QDate m_day;
    int m_offset = 0; // the UTC offset last shown
};

enum class RunKind { Simulated, Live };

// What a world holds, in two lines (a third when the plugin is never
// loaded), to head the timeline. Live, only what a live run takes from the
// world: its accounts and settings, on the system clock.
QString worldSummary(const World &world, const QString &fileName, RunKind kind = RunKind::Simulated);

// The roster of an "end" event: each account with its contacts, then the
// groups with their custom entries.
QString rosterTree(const Event &end);

} // namespace KelvoSim

#endif // KELVOSIM_TIMELINE_H
