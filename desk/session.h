// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_SESSION_H
#define KELVODESK_SESSION_H

#include "feed.h"
#include "logreader.h"
#include "rostermodel.h"
#include "timergate.h"

#include <engine.h>

#include <QtCore/QObject>

namespace KelvoDesk {

// One run of the plugin in the desk: the engine on a world, and what the
// window shows of it, kept up to date. Every step the desk takes goes
// through here; on the simulated clock a step that reaches the world's end
// finishes the run (the library is unloaded, as at the end of any run).
//
// The models change as events come in; the roster and the log are read
// again after each step, and, for events that come from the plugin's own
// timer (live), once the event loop is back.
class Session : public QObject
{
    Q_OBJECT

public:
    explicit Session(const KelvoSim::World &world, QObject *parent = nullptr);
    ~Session();

    // Loads the library (from the current directory's point of view, where
    // the plugin's log then lands). False with errorString() set.
    bool start(const QString &pluginPath, bool live);
    QString errorString() const;

    const KelvoSim::World &world() const;
    // The world as it stands now, to go on from in another process (see
    // Engine::present); simulated only.
    KelvoSim::World present() const;
    QString pluginPath() const;  // the library start() loaded
    KelvoPlugin *plugin() const; // null unless running
    bool isRunning() const;
    bool isLive() const;
    QDateTime now() const;
    QDateTime nextTickTime() const;
    int ticks() const; // delivered

    // Whether the ticks that cannot change anything are left out (see
    // Engine::setQuietTicksSkipped): the roster, the notifications and the
    // messages are as with every tick; only the plugin's log is shorter.
    // Off unless set.
    void setQuietTicksSkipped(bool skipped);
    bool quietTicksSkipped() const;
    qint64 skippedTicks() const;

    // The simulated clock.
    void advance(qint64 seconds);
    void runUntil(const QDateTime &time);
    void nextTick();
    void nextDay();

    // A host action at once, as Engine::apply; false when it cannot be
    // carried out.
    bool apply(const KelvoSim::Action &action);
    bool setSetting(const QString &key, const QVariant &value);

    // The messenger closes: "app_quitting", then the library goes.
    void quit();

    RosterModel *roster();
    Feed *feed();
    const LogReader &log() const;

    // Brings the roster and the log up to date now.
    void sync();
    // Reads the log file again; the plugin's buffer reaches the disk at times
    // of its own, not only during steps.
    void refreshLog();

signals:
    void changed(); // after sync()
    void logChanged(KelvoDesk::LogReader::Change change);
    void settingsChanged();            // a setting's stored value changed
    void hostActed();                  // a host action ran: the world's or one applied
    void finished();                   // the library is unloaded
    void warning(const QString &text); // host-side trouble that does not stop the run

private:
    void take(const KelvoSim::Event &event);
    void scheduleSync();
    template <typename Step> void step(Step run);

    // The engine goes last: until the library is unloaded the plugin object
    // exists and the gate may still be watching it.
    KelvoSim::Engine m_engine;
    RosterModel m_roster;
    Feed m_feed;
    LogReader m_log;
    TimerGate m_gate;
    bool m_syncScheduled = false;
    QString m_pluginPath;
    bool m_settingsChanged = false;
    bool m_hostActed = false;
    bool m_finished = false;
    bool m_quietSkipped = false;
};

} // namespace KelvoDesk

#endif // KELVODESK_SESSION_H
