// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "engine.h"

#include <clock.h>
#include <hostcontrol.h>
#include <record.h>
#include <rostercontrol.h>

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvoarg.h>
#include <kelvopluginmanager.h>
#include <kelvoplugin.h>
#include <kelvoprotocol.h>

#include <QtCore/QCoreApplication>

#include <utility>

namespace KelvoSim {

namespace {
const qint64 TickSeconds = 10;

QPair<QString, QVariant> field(const char *key, const QVariant &value)
{
    return qMakePair(QString::fromLatin1(key), value);
}

KelvoAccountConnection *findAccount(const QString &id)
{
    return KelvoAccountManager::getInstance()->findAccount(id);
}

// The host's wall clock, as every event carries it (see world.h).
QDateTime wallClock()
{
    return QDateTime::currentDateTime();
}

// Seconds from start to the first instant of the date after `date`.
qint64 secondsToNextMidnight(const QDateTime &start, const QDate &date)
{
    // Measured as elapsed time between two instants, so a date on which the clocks change is not
    // taken as 86400 seconds. A start at 23:50 gives 600 for its own date.
    return start.secsTo(localTime(date.addDays(1), QTime(0, 0)));
}

// Flattens the roster to one map per contact, each repeating its account's id; an account without
// contacts leaves no entry.
QVariant rosterAtEnd(const StandIn::RosterSnapshot &roster)
{
    QVariantList entries;
    for (const StandIn::RosterSnapshot::Account &account : roster.accounts) {
        for (const StandIn::RosterSnapshot::Contact &contact : account.contacts) {
            QVariantMap entry;
            entry.insert(QStringLiteral("account"), account.id);
            entry.insert(QStringLiteral("contact"), contact.id);
            entry.insert(QStringLiteral("display"), contact.display);
            entries.append(entry);
        }
    }
    return entries;
}

QVariant customsAtEnd(const StandIn::RosterSnapshot &roster)
{
    QVariantList entries;
    for (const StandIn::RosterSnapshot::Entry &custom : roster.entries) {
        QVariantMap entry;
        entry.insert(QStringLiteral("display"), custom.display);
        entry.insert(QStringLiteral("group"), custom.group);
        entry.insert(QStringLiteral("owner"), custom.owner);
        entries.append(entry);
    }
    return entries;
}
} // namespace

// Action times are turned into seconds once, so that advanceTo() compares plain integers.
// m_actionSeconds stays parallel to m_world.actions: m_nextAction indexes both, and schedule()
// appends to both.
Engine::Engine(const World &world) : m_world(world), m_length(world.start.secsTo(world.end))
{
    m_actionSeconds.reserve(m_world.actions.size());
    for (const Action &action : m_world.actions)
        m_actionSeconds.append(m_world.start.secsTo(action.at));
}

Engine::~Engine()
{
    // The observer captures this engine, so it must not outlive it. It goes before the library
    // does, so calls made during the unload below reach no sink.
    StandIn::Record::instance().setObserver(nullptr);
    StandIn::Record::instance().setKept(StandIn::Record::KeepAll);
    m_library.unload();
    // The host was built for this engine's world; it goes with it.
    StandIn::resetHost();
}

void Engine::setEventSink(const EventSink &sink)
{
    m_eventSink = sink;
}

void Engine::setWarningSink(const WarningSink &sink)
{
    m_warningSink = sink;
}

bool Engine::start(const QString &pluginPath)
{
    if (!loadLibrary(pluginPath))
        return false;
    // The first tick lies at second 10, so a target of 0 runs only the actions due at the start
    // and delivers no tick.
    advanceTo(0); // the actions at start
    return true;
}

bool Engine::startLive(const QString &pluginPath)
{
    // Set before loading, because loadLibrary() chooses between the system date and the world's
    // date by this flag.
    m_live = true;
    if (!loadLibrary(pluginPath))
        return false;
    // advanceTo() does nothing in a live run, so the world's own timeline is not played; the
    // plugin is loaded by this one action instead.
    Action load;
    load.kind = Action::Load;
    carryOut(load);
    return true;
}

QString Engine::errorString() const
{
    return m_error;
}

bool Engine::isRunning() const
{
    return m_running;
}

bool Engine::isLive() const
{
    return m_live;
}

QDateTime Engine::now() const
{
    return m_live ? wallClock() : m_world.start.addSecs(m_now);
}

QDateTime Engine::nextTickTime() const
{
    // Counted from the last tick and not from now(). With a length of 25, the ticks fall at 10 and
    // 20; after 20 the next would be 30, so the result is invalid.
    const qint64 tick = m_lastTick + TickSeconds;
    if (m_live || tick > m_length)
        return QDateTime();
    return m_world.start.addSecs(tick);
}

int Engine::ticks() const
{
    return m_ticks;
}

void Engine::setQuietTicksSkipped(bool skipped)
{
    m_skipQuiet = skipped;
}

qint64 Engine::skippedTicks() const
{
    return m_skipped;
}

void Engine::runUntil(const QDateTime &time)
{
    advanceTo(m_world.start.secsTo(time));
}

void Engine::nextTick()
{
    // If runUntil() stopped at second 25, after the tick at 20, this goes to 30 and not to 35: the
    // ticks keep their grid.
    advanceTo(m_lastTick + TickSeconds);
}

void Engine::nextDay()
{
    // Adds a calendar day and then measures it, so the step may differ from 86400 seconds where
    // the clocks change.
    advanceTo(m_world.start.secsTo(now().addDays(1)));
}

bool Engine::apply(const Action &action)
{
    // The checks come before carryOut(), so a refused action leaves no event and no history entry.
    // For a setting only the key is checked here: if the plugin has not registered it, carryOut()
    // warns and the result is still true. A protocol that is already registered is refused.
    if (!m_running)
        return false;
    KelvoAccountConnection *account = nullptr;
    switch (action.kind) {
    case Action::Login:
    case Action::Logout:
    case Action::Rename:
        account = findAccount(action.account);
        if (!account)
            return false;
        if (action.kind == Action::Rename && !StandIn::findContact(account, action.contact).entry())
            return false;
        break;
    case Action::Set:
        if (!findSettingKey(action.key))
            return false;
        break;
    case Action::Protocol:
        if (KelvoPluginManager::getInstance()->findProtocol(action.protocol))
            return false;
        break;
    default:
        break;
    }
    carryOut(action);
    return true;
}

bool Engine::schedule(const Action &action)
{
    if (!m_running || m_live)
        return false;
    const qint64 at = m_world.start.secsTo(action.at);
    // An action a little before now still runs as a world holding it would
    // when no tick has come since its time: the plugin sees the same order.
    const bool noTickSince = at > m_lastTick || (m_ticks == 0 && m_skipped == 0);
    // With the last tick at 20 and now at 25, an action at 22 is accepted and one at 20 is
    // refused. Before any tick, m_lastTick is 0 without a tick having run there, hence the
    // separate test that lets an action at 0 in. Times equal to the last action's are allowed,
    // which keeps the list sorted for advanceTo().
    if ((at < m_now && !noTickSince) || at > m_length || (!m_actionSeconds.isEmpty() && at < m_actionSeconds.last())) {
        return false;
    }
    m_world.actions.append(action);
    m_actionSeconds.append(at);
    return true;
}

void Engine::finish()
{
    if (!m_running || m_live)
        return;
    advanceTo(m_length);
    unloadLibrary();
}

void Engine::interrupt()
{
    // Nothing clears the flag again. advanceTo() tests it between steps and then leaves the clock
    // where the last step put it.
    m_interrupted = true;
}

void Engine::stopLive()
{
    if (!m_running || !m_live)
        return;
    Action quit;
    quit.kind = Action::Quit;
    // This clears m_pluginLoaded, so unloadLibrary() does not send a second quit.
    carryOut(quit);
    unloadLibrary();
}

const World &Engine::world() const
{
    return m_world;
}

KelvoPlugin *Engine::plugin() const
{
    return m_running ? m_library.plugin() : nullptr;
}

bool Engine::isPluginLoaded() const
{
    return m_pluginLoaded;
}

World Engine::present() const
{
    World world = m_world;
    world.actions = m_history;
    // A world ends after it starts, and no earlier than its last action.
    qint64 end = qMax<qint64>(m_now, 1);
    // An action applied after the tick at 20 is recorded at 21 while m_now is still 20; the end
    // then becomes 21, so that a replay reaches it.
    if (!m_history.isEmpty())
        end = qMax(end, m_world.start.secsTo(m_history.last().at));
    world.end = m_world.start.addSecs(end);
    return world;
}

bool Engine::loadLibrary(const QString &pluginPath)
{
    // A start refused by these first checks leaves m_started unset. Once the host is being built
    // the engine is used up, even if the library then fails to load.
    if (m_started) {
        m_error = QStringLiteral("the engine has already run; each run takes a new one");
        return false;
    }
    if (!QCoreApplication::instance()) {
        m_error = QStringLiteral("no QCoreApplication: the plugin needs one before its library is loaded");
        return false;
    }
    if (!StandIn::Clock::isInEffect()) {
        m_error = QStringLiteral("the stand-in host's clock is not in effect (QtCore is linked ahead of "
                                 "the stand-in host's libraries), so the plugin would see the system date");
        return false;
    }

    const QDate first = m_live ? wallClock().date() : m_world.start.date();
    if (m_live) {
        StandIn::Clock::useSystemDate();
    } else {
        // The date is set before the library is loaded, so plugin code that runs on loading
        // already reads the world's date.
        StandIn::Clock::setDate(first);
        m_nextMidnight = secondsToNextMidnight(m_world.start, first);
    }
    m_started = true;
    buildHost(first);

    // Every call goes to the sink as it comes; a run of many days would
    // otherwise keep millions of them in the record.
    StandIn::Record::instance().setObserver([this](const StandIn::Call &call) {
        // Counted even while events are held or no sink is set: advanceTo() compares this number
        // before and after a tick to tell whether the tick was quiet.
        ++m_calls;
        emitCall(call);
    });
    StandIn::Record::instance().setKept(0);
    // What the library does while it loads (its fields) is held back until
    // it has loaded: a library that cannot be loaded is the run's only news.
    m_held.clear();
    // Set before the first event, so "library-load" is held as well and is dropped with the rest
    // when loading fails.
    m_holding = true;
    emitEvent(QStringLiteral("library-load"));
    const bool loaded = m_library.load(pluginPath);
    m_holding = false;
    if (!loaded) {
        m_held.clear();
        m_error = QStringLiteral("cannot load the plugin: ") + m_library.errorString();
        StandIn::Record::instance().setObserver(nullptr);
        StandIn::Record::instance().setKept(StandIn::Record::KeepAll);
        return false;
    }
    // m_holding is already false here, so deliver() passes these to the sink instead of appending
    // them to the list again.
    const QVector<Event> held = std::exchange(m_held, {});
    for (const Event &event : held)
        deliver(event);
    KelvoPlugin *plugin = m_library.plugin();
    StandIn::setPluginId(plugin, m_world.pluginId);
    emitEvent(QStringLiteral("plugin"), {
                                            field("api", m_library.apiVersion()),
                                            field("name", plugin->getName()),
                                            field("title", plugin->getTitle()),
                                            field("version", plugin->getVersion()),
                                            field("description", plugin->getDescription()),
                                            field("author", plugin->getAuthor()),
                                            field("website", plugin->getWebsite()),
                                            field("email", plugin->getEmail()),
                                        });
    // The plugin has registered its fields while its library was loaded.
    for (const QPair<QString, QVariant> &setting : m_world.settings) {
        // Settings are applied before m_running is set and so before any Load action: loadPlugin()
        // runs with the world's values in place.
        if (!StandIn::setSetting(plugin, setting.first, setting.second))
            warn(
                QStringLiteral("the plugin registered no setting \"%1\" of that type; the world's value is not applied")
                    .arg(setting.first));
    }
    m_running = true;
    return true;
}

void Engine::buildHost(const QDate &firstDate)
{
    // The host belongs to the process, so what an earlier engine or test left there is emptied
    // before this world is built.
    StandIn::resetHost();
    for (const QString &protocol : m_world.protocols)
        StandIn::registerProtocol(protocol);
    for (const Account &account : m_world.accounts) {
        // A world may register an account's protocol by an action, later.
        KelvoAccountConnection *connection = StandIn::addAccount(account.id, account.protocol, account.loggedIn,
                                                                 StandIn::ProtocolComesLater);
        for (const Contact &contact : account.contacts) {
            StandIn::ContactSpec spec;
            spec.id = contact.id;
            spec.display = contact.display;
            spec.valid = contact.valid;
            spec.renamable = contact.renamable;
            for (const ExtraField &extra : contact.extra) {
                // A date given relative to the start is counted from the run's first date, which
                // in a live run is today.
                const QDate date = extra.fromStart ? birthdayFromStart(firstDate, extra.daysFromStart) : extra.date;
                spec.extra.append(extra.isDate ? KelvoField::dateInfo(extra.id, date)
                                               : KelvoField::textInfo(extra.id, extra.text));
            }
            StandIn::addContact(connection, spec);
        }
    }
}

// The hot loop of a run: a month is a quarter of a million ticks, so nothing
// here allocates unless an action is due or the date changes.
void Engine::advanceTo(qint64 second)
{
    if (!m_running || m_live)
        return;
    // A target before now becomes now, so the clock never runs backwards, and one past the end
    // becomes the end. With no tick yet, an action at 10 and a target of 25, the order is: action
    // at 10, tick at 10, tick at 20, clock to 25.
    const qint64 target = qBound(m_now, second, m_length);
    KelvoPlugin *plugin = m_library.plugin();
    while (!m_interrupted) {
        const qint64 tick = m_lastTick + TickSeconds;
        // An action at a tick's instant goes before the tick.
        while (m_nextAction < m_actionSeconds.size() && !m_interrupted) {
            const qint64 at = m_actionSeconds.at(m_nextAction);
            if (at > tick || at > target)
                break;
            // Only a scheduled action can lie before now (see schedule()).
            setClock(qMax(at, m_now));
            carryOut(m_world.actions.at(m_nextAction++));
        }
        // Tested again because a sink may have called interrupt() while the actions ran.
        if (tick > target || m_interrupted)
            break;
        // After a skip the loop starts over with the new m_lastTick, so an action that is now due
        // still goes before the next tick.
        if (m_skipQuiet && m_quiet && skipQuietTicks(target))
            continue;
        setClock(tick);
        m_lastTick = tick;
        ++m_ticks;
        const quint64 callsBefore = m_calls;
        StandIn::deliverTick(plugin);
        m_quiet = m_calls == callsBefore;
    }
    // The target may lie between two ticks. Moving there can also cross midnight, which changes
    // the date and ends the quiet stretch.
    if (!m_interrupted)
        setClock(target);
}

// Moves past the ticks before the next change that can make one call the
// host: the next action, the next date (the instant setClock() changes it)
// or the target. False when the next tick is already at or after it.
bool Engine::skipQuietTicks(qint64 target)
{
    // The instant of a change is itself left out of the skip, hence the -1. With the last tick at
    // 20, a target of 100 and an action at 75, last is 74 and (74 - 20) / 10 skips 5 ticks, up to
    // 70; the action then runs before the tick at 80. An action at 70 would leave the tick at 70
    // to be delivered after it.
    qint64 last = qMin(target, m_nextMidnight - 1);
    if (m_nextAction < m_actionSeconds.size())
        last = qMin(last, m_actionSeconds.at(m_nextAction) - 1);
    const qint64 ticks = (last - m_lastTick) / TickSeconds;
    if (ticks <= 0)
        return false;
    m_lastTick += ticks * TickSeconds;
    m_skipped += ticks;
    // Set directly and not through setClock(), as the new time is still before m_nextMidnight and
    // the date cannot have changed.
    m_now = m_lastTick;
    return true;
}

void Engine::setClock(qint64 second)
{
    m_now = second;
    // Most steps stay within the date and end here, without any calendar work.
    if (second < m_nextMidnight)
        return;
    const QDate date = m_world.start.addSecs(second).date();
    StandIn::Clock::setDate(date);
    m_nextMidnight = secondsToNextMidnight(m_world.start, date);
    // A new date can make the plugin act, so the next tick has to be delivered even if the last
    // one called nothing.
    m_quiet = false;
}

void Engine::carryOut(const Action &action)
{
    m_quiet = false;
    // Reported before the action takes effect, so the plugin calls it causes follow it in the
    // stream.
    emitEvent(QStringLiteral("action"), action.fields());
    // The quit that unloadLibrary() adds is no part of the timeline, so it stays out of the
    // history that present() copies.
    if (!m_live && !action.worldEnd) {
        // The world's actions run before the tick of their instant; one
        // applied between steps may come after it.
        const bool afterTick = m_ticks > 0 && m_lastTick == m_now;
        // The action's own time is replaced by the time it really ran: after a tick at 20 it is
        // put at 21 if now is 20, but at 25 if now is 25.
        Action done = action;
        done.at = m_world.start.addSecs(m_now + (afterTick ? 1 : 0));
        m_history.append(done);
    }
    KelvoPlugin *plugin = m_library.plugin();
    switch (action.kind) {
    case Action::Load: {
        // The flag follows the call and not its result, so a plugin whose loadPlugin() returns
        // false still gets a quit at the end.
        m_pluginLoaded = true;
        const bool result = plugin->loadPlugin();
        emitEvent(QStringLiteral("loaded"), {field("result", result)});
        break;
    }
    case Action::Unload:
        m_pluginLoaded = false;
        plugin->unloadPlugin();
        break;
    case Action::Quit:
        m_pluginLoaded = false;
        StandIn::emitSignal(QLatin1String(StandIn::CoreId), QStringLiteral("app_quitting"));
        break;
    case Action::Login:
        StandIn::logIn(findAccount(action.account));
        break;
    case Action::Logout:
        StandIn::logOut(findAccount(action.account));
        break;
    case Action::Set:
        if (!StandIn::setSetting(plugin, action.key, action.value))
            warn(QStringLiteral("the plugin registered no setting \"%1\" of that type; it is not changed")
                     .arg(action.key));
        break;
    case Action::Rename:
        StandIn::setDisplay(StandIn::findContact(findAccount(action.account), action.contact), action.display);
        break;
    case Action::Protocol: {
        // Registered before the signal goes out, so a receiver can already look the protocol up.
        // The signal carries the id and, unless shortArgs is set, the protocol as a pointer to its
        // KelvoPlugin base.
        KelvoProtocol *protocol = StandIn::registerProtocol(action.protocol);
        QList<KelvoArg> args;
        args.append(KelvoArg(action.protocol));
        if (!action.shortArgs)
            args.append(KelvoArg(static_cast<KelvoPlugin *>(protocol)));
        StandIn::emitSignal(QLatin1String(StandIn::CoreId), QStringLiteral("protocol_loaded"), args);
        break;
    }
    }
}

void Engine::unloadLibrary()
{
    if (m_pluginLoaded) {
        Action quit;
        quit.kind = Action::Quit;
        quit.worldEnd = true;
        carryOut(quit);
    }
    // Cleared before the library goes, so plugin() returns null from here on.
    m_running = false;
    m_library.unload();
    emitEvent(QStringLiteral("library-unload"));
    // Taken after the unload, with the observer still set, so changes the library makes while it
    // unloads are both reported as calls and seen in the final roster.
    const StandIn::RosterSnapshot roster = StandIn::rosterSnapshot();
    emitEvent(QStringLiteral("end"), {
                                         field("roster", rosterAtEnd(roster)),
                                         field("groups", roster.groups),
                                         field("customs", customsAtEnd(roster)),
                                     });
    StandIn::Record::instance().setObserver(nullptr);
    StandIn::Record::instance().setKept(StandIn::Record::KeepAll);
}

void Engine::emitEvent(const QString &ev, const QList<QPair<QString, QVariant> > &fields)
{
    deliver(Event{now(), ev, fields});
}

void Engine::emitCall(const StandIn::Call &call)
{
    deliver(Event{now(), call});
}

void Engine::deliver(const Event &event)
{
    // Events are stamped when they are made, so held ones keep their time and order. Without a
    // sink an event is dropped.
    if (m_holding)
        m_held.append(event);
    else if (m_eventSink)
        m_eventSink(event);
}

void Engine::warn(const QString &text)
{
    if (m_warningSink)
        m_warningSink(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace KelvoSim
