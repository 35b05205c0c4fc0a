// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "session.h"

#include <kelvoplugin.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>

namespace KelvoDesk {

// The feed gets the host's names through two functions into the roster, so each lookup sees the
// names as they are at that moment. The sinks bring what the engine reports back into this
// session.
Session::Session(const KelvoSim::World &world, QObject *parent)
    : QObject(parent), m_engine(world),
      m_feed([this](const QString &account, const QString &contact) { return m_roster.hostName(account, contact); },
             [this](const QString &text) { return m_roster.hostNameIn(text); })
{
    m_engine.setEventSink([this](const KelvoSim::Event &event) { take(event); });
    m_engine.setWarningSink([this](const QString &text) { emit warning(text); });
}

Session::~Session() = default;

bool Session::start(const QString &pluginPath, bool live)
{
    // Made absolute at the start, so that a later change of the current directory does not point
    // the reader at another file.
    m_log = LogReader(QDir::current().absoluteFilePath(QLatin1String(LogReader::FileName)));
    // Before the engine starts: setHostNames() clears the table, and would lose a rename reported
    // during the start.
    m_roster.setHostNames(m_engine.world());
    m_pluginPath = pluginPath;
    const bool started = live ? m_engine.startLive(pluginPath) : m_engine.start(pluginPath);
    // The cast gives null for a plugin that is not a QObject. A live run is left unguarded, as
    // step(), which opens the gate, does nothing there.
    if (started && !live)
        m_gate.guard(dynamic_cast<QObject *>(m_engine.plugin()));
    // After a failed start too, so that the roster and the log show what the attempt left.
    sync();
    return started;
}

QString Session::errorString() const
{
    return m_engine.errorString();
}

const KelvoSim::World &Session::world() const
{
    return m_engine.world();
}

KelvoSim::World Session::present() const
{
    return m_engine.present();
}

QString Session::pluginPath() const
{
    return m_pluginPath;
}

KelvoPlugin *Session::plugin() const
{
    return m_engine.plugin();
}

bool Session::isRunning() const
{
    return m_engine.isRunning();
}

bool Session::isLive() const
{
    return m_engine.isLive();
}

QDateTime Session::now() const
{
    return m_engine.now();
}

QDateTime Session::nextTickTime() const
{
    return m_engine.nextTickTime();
}

int Session::ticks() const
{
    return m_engine.ticks();
}

void Session::setQuietTicksSkipped(bool skipped)
{
    m_quietSkipped = skipped;
    m_engine.setQuietTicksSkipped(skipped);
}

bool Session::quietTicksSkipped() const
{
    return m_quietSkipped;
}

qint64 Session::skippedTicks() const
{
    return m_engine.skippedTicks();
}

// The frame shared by the calls that move the simulated clock; it does nothing once the run is
// over or when it is live.
template <typename Step> void Session::step(Step run)
{
    if (!m_engine.isRunning() || m_engine.isLive())
        return;
    {
        // The pass ends with this block, before sync(), so the slots that sync() reaches run
        // without it.
        TimerGate::Pass pass(m_gate);
        run();
        // A step that reaches the world's end finishes the run at once, still within the pass.
        if (m_engine.now() >= m_engine.world().end)
            m_engine.finish();
    }
    sync();
}

void Session::advance(qint64 seconds)
{
    step([this, seconds]() { m_engine.runUntil(m_engine.now().addSecs(seconds)); });
}

void Session::runUntil(const QDateTime &time)
{
    step([this, &time]() { m_engine.runUntil(time); });
}

void Session::nextTick()
{
    step([this]() { m_engine.nextTick(); });
}

void Session::nextDay()
{
    step([this]() { m_engine.nextDay(); });
}

bool Session::apply(const KelvoSim::Action &action)
{
    // The roster and the log are read again even when the engine refuses the action.
    const bool applied = m_engine.apply(action);
    sync();
    return applied;
}

bool Session::setSetting(const QString &key, const QVariant &value)
{
    KelvoSim::Action set;
    set.kind = KelvoSim::Action::Set;
    set.at = now();
    set.key = key;
    set.value = value;
    return apply(set);
}

void Session::quit()
{
    // A second call, such as closing the window after the run has ended, does nothing.
    if (!m_engine.isRunning())
        return;
    if (m_engine.isLive()) {
        m_engine.stopLive();
    } else {
        // The engine unloads the library when it goes.
        KelvoSim::Action quit;
        quit.kind = KelvoSim::Action::Quit;
        quit.at = now();
        m_engine.apply(quit);
    }
    sync();
}

RosterModel *Session::roster()
{
    return &m_roster;
}

Feed *Session::feed()
{
    return &m_feed;
}

const LogReader &Session::log() const
{
    return m_log;
}

void Session::sync()
{
    // Cleared first: a call still queued by scheduleSync() then finds nothing to do, and an event
    // that comes during the signals below can schedule a new one.
    m_syncScheduled = false;
    m_roster.sync();
    refreshLog();
    if (m_settingsChanged) {
        // Each flag is cleared before its signal, so that a slot which acts on the session and
        // syncs again does not repeat the signal, and what it notes is not wiped afterwards.
        m_settingsChanged = false;
        emit settingsChanged();
    }
    if (m_hostActed) {
        m_hostActed = false;
        emit hostActed();
    }
    if (m_finished) {
        m_finished = false;
        emit finished();
    }
    emit changed();
}

void Session::refreshLog()
{
    const LogReader::Change change = m_log.refresh();
    if (change != LogReader::Unchanged)
        emit logChanged(change);
}

// Runs inside the engine's calls, often inside the plugin's own: the host is
// not to be read here, only noted for sync().
void Session::take(const KelvoSim::Event &event)
{
    // Before the rename below is noted, so lookups the feed makes in this call still find the
    // contact's earlier name.
    m_feed.take(event);
    if (event.ev == QLatin1String("action")) {
        m_hostActed = true;
        const QString what = event.value(QStringLiteral("do")).toString();
        if (what == QLatin1String("set")) {
            m_settingsChanged = true;
        } else if (what == QLatin1String("load")) {
            // The plugin empties its log as it loads, and may write it past
            // where the last look stopped before the next one.
            m_log.restart();
        } else if (what == QLatin1String("rename")) {
            m_roster.noteHostRename(event.value(QStringLiteral("account")).toString(),
                                    event.value(QStringLiteral("contact")).toString(),
                                    event.value(QStringLiteral("display")).toString());
        }
    } else if (event.ev == QLatin1String("library-unload")) {
        // The plugin's object goes with its library, so the gate must let go of it now; finished()
        // itself waits for sync().
        m_gate.guard(nullptr);
        m_finished = true;
    }
    scheduleSync();
}

void Session::scheduleSync()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    // Runs from the event loop, after the engine's call has returned. Many events in one call
    // share a single sync, and if step() or apply() has synced by then, the flag is down and this
    // one is skipped.
    QTimer::singleShot(0, this, [this]() {
        if (m_syncScheduled)
            sync();
    });
}

} // namespace KelvoDesk
