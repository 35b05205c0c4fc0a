// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "bonavoplugin.h"

#include "settings.h"
#include "texts.h"
#include "version.h"

#include <kelvoplugin.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>
#include <kelvoroster.h>

#include <QtCore/QTextCodec>

using namespace Bonavo::Internal;

namespace {
const char coreId[] = "__KelvoPluginCore";

KelvoSignalHandler handler(void (BonavoPlugin::*member)(const QString &, QList<KelvoArg> &))
{
    return static_cast<KelvoSignalHandler>(member);
}
} // namespace

void BonavoPlugin::timerEvent(QTimerEvent *)
{
    // The timer runs for the library's whole life; only a loaded plugin
    // scans, and only one tick at a time: a host call that runs the event
    // loop may deliver the next timer event from inside this one.
    if (m_state != Loaded || m_watch.isBusy())
        return;
    const LogHandOver handOver(m_log);
    m_watch.tick();
}

bool BonavoPlugin::loadPlugin()
{
    const LogHandOver handOver(m_log);
    // Another file of this library, loaded beside this one, is at work: a
    // second copy would tell the user everything twice and empty the first
    // one's log. This one stays as it is until it is unloaded.
    if (m_copyMark.heldByAnother())
        return false;
    // A second load without an unload would mark the marked names again:
    // what the first one left comes off first. So does a load that the
    // messenger makes from inside a host call of a load under way.
    if (m_state != Unloaded) {
        const int resetsBefore = m_watch.resetCount();
        unloadPlugin();
        // A load, an unload or a quit from inside that unload's host calls
        // came later than this load, and wins: nothing of this one comes
        // after it.
        if (loadedFromInside() || resetSince(resetsBefore + 1))
            return m_protocolLoadedAnswer;
    }
    m_copyMark.take();
    m_state = Loading;
    // A host call below may run the messenger's event loop, and an unload or
    // a quit delivered there ends this load where it is: the plugin stays
    // unloaded and nothing of the load comes after it.
    const int resetCount = m_watch.resetCount();
    m_log.open();
    writeLog(logStarted);

    KelvoPluginManager *manager = KelvoPluginManager::getInstance();
    if (!resetSince(resetCount))
        writeLog("Kelvo Plugin Manager \n");
    // The connections are the library's, made once in its life; they are
    // all made even when a reset comes from inside one of them, so that the
    // result is what the messenger returned for "protocol_loaded" wherever
    // the reset fell.
    const QList<KelvoProtocol *> protocols = manager->getRegisteredProtocols();
    for (int i = 0; i < protocols.size(); ++i)
        connectProtocol(protocols.at(i)->getPluginId());
    // Each marked as made before it is asked for, so that a load from
    // inside the call makes none twice. A load from inside the first
    // "protocol_loaded" connection comes before the messenger's answer,
    // and answers that the connection is made: the messenger has not
    // refused it.
    if (!m_quitConnected) {
        m_quitConnected = true;
        slotConnect(coreId, "app_quitting", handler(&BonavoPlugin::onAppQuitting));
    }
    if (!m_protocolLoadedConnected) {
        m_protocolLoadedConnected = true;
        m_protocolLoadedAnswer = true;
        m_protocolLoadedAnswer = slotConnect(coreId, "protocol_loaded", handler(&BonavoPlugin::onProtocolLoaded));
    }
    const bool result = m_protocolLoadedAnswer;
    if (resetSince(resetCount))
        return result;
    writeLog("Signals connected \n");

    ClearBDB();

    QTextCodec *codec = QTextCodec::codecForName(codecName);
    const KelvoField grupa = getPluginPref(settingKey(WatchContext::Groups));
    if (resetSince(resetCount))
        return result;
    writeLog("Checking if group option is active \n");
    if (grupa.isChecked()) {
        writeLog("Grouping option is active - creating contacts groups \n");
        KelvoRoster *roster = KelvoRoster::getInstance();
        if (resetSince(resetCount))
            return result;
        const char *const names[] = {Cp1250::group14Name, Cp1250::group7Name, Cp1250::groupTodayName};
        KelvoBuddyGroup *const made[] = {&m_groups.in14, &m_groups.in7, &m_groups.today};
        for (int i = 0; i < 3; ++i) {
            *made[i] = roster->addGroup(fromCp1250(codec, names[i]));
            if (resetSince(resetCount))
                return result;
        }
    }
    writeLog("plugin loaded successfully\n");
    m_state = Loaded;
    return result;
}

void BonavoPlugin::unloadPlugin()
{
    stop("Unloading plugin started....\n", "Plugin ready for unload - LOGGING STOPPED. \n");
}

void BonavoPlugin::onAppQuitting(const QString &, QList<KelvoArg> &)
{
    stop("Kelvo closing ... preparing for plugin unload..\n", "App Quiting - LOGGING STOPPED.\n");
}

void BonavoPlugin::stop(const char *firstLine, const char *lastLine)
{
    // The log of a load from inside is left open, with what came after it.
    const LogHandOver handOver(m_log);
    // The copy at work is another: this one has nothing to take off.
    if (m_copyMark.heldByAnother())
        return;
    m_state = Unloaded;
    writeLog(firstLine);
    m_watch.reset();
    if (loadedFromInside())
        return;
    writeLog(lastLine);
    m_log.close();
    releaseCopyMark();
}

void BonavoPlugin::onProtocolLoaded(const QString &, QList<KelvoArg> &args)
{
    // Only a loaded plugin connects it: an unloaded one does at its next
    // load, with every protocol registered then, and a copy beside the one
    // at work (which connects it itself) does nothing.
    if (m_state == Unloaded)
        return;
    const LogHandOver handOver(m_log);
    writeLog("Singal handler - proto loaded is beeing processed ... \n");
    // The messenger passes the new protocol second; a signal without it
    // connects nothing.
    KelvoPlugin *protocol = args.size() > 1 ? args.at(1).toPlugin() : 0;
    if (protocol)
        connectProtocol(protocol->getPluginId());
    writeLog("Signal handler - proto loaded processed \n");
}

void BonavoPlugin::onAccountLoggedIn(const QString &, QList<KelvoArg> &)
{
    const LogHandOver handOver(m_log);
    // The scan asks for the logged-in accounts at every tick.
}

void BonavoPlugin::connectProtocol(const QString &protocolId)
{
    if (m_connectedProtocols.contains(protocolId))
        return;
    m_connectedProtocols.insert(protocolId);
    slotConnect(protocolId, "account_logged_in", handler(&BonavoPlugin::onAccountLoggedIn));
}

void BonavoPlugin::releaseCopyMark()
{
    if (!loadedFromInside())
        m_copyMark.release();
}
