// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_ENGINE_H
#define KELVOSIM_ENGINE_H

#include "event.h"
#include "world.h"

#include <pluginlibrary.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <functional>

class KelvoPlugin;

namespace StandIn {
struct Call;
}

namespace KelvoSim {

// Runs the plugin library in the stand-in host, set up as a world says.
//
// Simulated: start() empties the host, builds the world's protocols,
// accounts and contacts, loads the library at the world's start, gives the
// plugin its id and the world's settings, and carries out the actions at
// start. From then on the clock moves only when asked: a tick falls every
// ten simulated seconds after start, and each action runs at its time,
// before a tick at the same instant. finish() runs to the end, has the host
// quit if the plugin is still loaded (the messenger never takes a plugin
// away without telling it), unloads the library and reports the roster.
// Every step is reported to the event sink in the order it happens, plugin
// calls included.
//
// Live: startLive() builds the same host on the system clock, loads the
// library and the plugin at once and leaves the ticks to the plugin's own
// timer in the running event loop; stopLive() has the host quit and unloads
// the library.
//
// While the library is loaded the engine hands every plugin call to the
// event sink as it comes, and StandIn::Record keeps none of them (a test
// that reads the record whole while an engine runs sets Record::setKept
// after the start).
//
// A QCoreApplication must exist before either start. The host is the
// process's own: one engine at a time. The sinks are called in the middle of
// the engine's work and must not step it or apply actions themselves.
class Engine
{
public:
    typedef std::function<void(const Event &)> EventSink;
    typedef std::function<void(const QString &)> WarningSink;

    explicit Engine(const World &world);
    ~Engine(); // unloads the library if it is still loaded and empties the host

    void setEventSink(const EventSink &sink);
    // Host-side trouble that does not stop the run, such as a setting the
    // plugin never registered.
    void setWarningSink(const WarningSink &sink);

    // False, with errorString() set, when the library cannot be loaded, lacks
    // an entry point or returns another API version ("cannot load the
    // plugin: " and the loader's reason), or when the process's date does not
    // come from the stand-in host's clock; the event sink has then heard
    // nothing. The events of the library's loading reach it once it loaded.
    bool start(const QString &pluginPath);
    bool startLive(const QString &pluginPath);
    QString errorString() const;

    bool isRunning() const; // started and not finished
    bool isLive() const;
    QDateTime now() const;
    QDateTime nextTickTime() const; // simulated only; invalid once past the last tick
    int ticks() const;              // ticks delivered so far, simulated only

    // Simulated: whether ticks that cannot change anything are left out
    // (off unless set). A tick depends only on the date, the roster, the
    // settings, the accounts logged in and the plugin's own memory. A tick
    // that makes no call into the host (nothing StandIn::Record is given:
    // no notification, rename, group entry or message) has handled no
    // contact, as each reminder begins with a notification, so its register
    // and its wishes are as they were; what else it may have done without a call (the reset of a
    // new date, the first look at an account logged in since the last
    // reset) it did before it looked at the contacts concerned, and it is
    // not done again until the next date or login. So after such a tick,
    // with no action and no new date since, every tick calls nothing until
    // the next action or date: those ticks are skipped, and the next tick
    // delivered is the first at or after that change, at the instant a full
    // run gives it. The host then sees exactly what it sees when every tick
    // is delivered; only the plugin's log is shorter.
    void setQuietTicksSkipped(bool skipped);
    qint64 skippedTicks() const; // left out so far

    // Simulated stepping; each stops at the end at the latest, with the
    // library still loaded.
    void runUntil(const QDateTime &time);
    void nextTick();
    void nextDay(); // the same time of day on the next date
    // Carries the action out at once, whatever its own time; in either mode.
    // False, and nothing happens, when it names an account or contact the
    // host does not have or the engine is not running.
    bool apply(const Action &action);
    // Simulated: adds an action to the world's timeline, to run at its time
    // as the world's own do, as if the world had held it from the start.
    // False, and nothing changes, when its time lies before the last
    // action's, past the end, or before now() with a tick delivered (or
    // left out) at or after it; an action before now() with no tick since
    // runs at the next step, in the order a world holding it gives.
    bool schedule(const Action &action);

    void finish();   // simulated: to the end, then unload and report
    void stopLive(); // live: "app_quitting", unload and report

    // Simulated: the stepping in progress stops after its current step, and
    // so does every later one; finish() then unloads and reports at once.
    // Safe to call from a sink, for a host whose output has gone.
    void interrupt();

    const World &world() const;
    KelvoPlugin *plugin() const; // null unless running
    // loadPlugin called, and neither unloadPlugin nor "app_quitting" since.
    bool isPluginLoaded() const;

    // Simulated: the world as it stands now, for a run in another process
    // that is to go on from here. It has this world's start, roster and
    // settings, the actions carried out so far (the world's and the applied
    // ones, in the order they ran) and ends now, so that running it to its
    // end leaves the plugin and the host as they are here. An action applied
    // after the tick of its instant is put a second later, after that tick,
    // where a replay runs it as it ran here.
    World present() const;

private:
    Engine(const Engine &);
    Engine &operator=(const Engine &);

    bool loadLibrary(const QString &pluginPath);
    void buildHost(const QDate &firstDate);
    void advanceTo(qint64 second);
    bool skipQuietTicks(qint64 target);
    void setClock(qint64 second);
    void carryOut(const Action &action);
    void unloadLibrary();
    void emitEvent(const QString &ev, const QList<QPair<QString, QVariant> > &fields = {});
    void emitCall(const StandIn::Call &call);
    void deliver(const Event &event);
    void warn(const QString &text);

    World m_world;
    EventSink m_eventSink;
    WarningSink m_warningSink;
    StandIn::PluginLibrary m_library;
    QString m_error;
    bool m_started = false; // once: an engine runs its world one time
    bool m_running = false;
    bool m_live = false;
    bool m_interrupted = false;
    bool m_pluginLoaded = false;
    // The simulated clock, in seconds after start; the date it shows holds
    // until nextMidnight.
    qint64 m_now = 0;
    qint64 m_length = 0;
    qint64 m_lastTick = 0;
    qint64 m_nextMidnight = 0;
    int m_nextAction = 0;
    int m_ticks = 0;
    bool m_skipQuiet = false;
    qint64 m_skipped = 0;
    // The last tick called nothing, and no action or new date came since.
    bool m_quiet = false;
    quint64 m_calls = 0;             // plugin calls so far
    QList<Action> m_history;         // carried out, simulated, at the times present() gives them
    QVector<qint64> m_actionSeconds; // each action's time, in seconds after start
    bool m_holding = false;          // while the library loads
    QVector<Event> m_held;
};

} // namespace KelvoSim

#endif // KELVOSIM_ENGINE_H
