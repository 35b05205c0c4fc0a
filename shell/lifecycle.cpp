#include "bonavoplugin.h"

#include "log.h"
#include "statics.h"
#include "texts.h"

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

bool BonavoPlugin::loadPlugin()
{
    const LogHandOver handOver;
    // A second load without an unload would mark the marked names again:
    // what the first one left comes off first.
    if (loaded)
        unloadPlugin();
    openLog();
    writeLog("Bonavo Plugin 0.0.6 - LOGGING STARTED \n");

    KelvoPluginManager *manager = KelvoPluginManager::getInstance();
    writeLog("Kelvo Plugin Manager \n");
    const QList<KelvoProtocol *> protocols = manager->getRegisteredProtocols();
    for (int i = 0; i < protocols.size(); ++i)
        connectProtocol(protocols.at(i)->getPluginId());
    if (!coreConnected) {
        coreConnected = true;
        slotConnect(coreId, "app_quitting", handler(&BonavoPlugin::onAppQuitting));
        protocolLoadedAnswer = slotConnect(coreId, "protocol_loaded", handler(&BonavoPlugin::onProtocolLoaded));
    }
    const bool result = protocolLoadedAnswer;
    writeLog("Signals connected \n");

    ClearBDB();

    QTextCodec *codec = QTextCodec::codecForName(codecName);
    const KelvoField grupa = getPluginPref("chkb_grupa");
    writeLog("Checking if group option is active \n");
    if (grupa.isChecked() == true) {
        writeLog("Grouping option is active - creating contacts groups \n");
        KelvoRoster *roster = KelvoRoster::getInstance();
        group14 = roster->addGroup(fromCp1250(codec, Cp1250::group14Name));
        group7 = roster->addGroup(fromCp1250(codec, Cp1250::group7Name));
        groupToday = roster->addGroup(fromCp1250(codec, Cp1250::groupTodayName));
    }
    writeLog("plugin loaded successfully\n");
    loaded = true;
    return result;
}

void BonavoPlugin::unloadPlugin()
{
    loaded = false;
    writeLog("Unloading plugin started....\n");
    resetRoster();
    writeLog("Plugin ready for unload - LOGGING STOPPED. \n");
    closeLog();
}

void BonavoPlugin::onAppQuitting(const QString &, QList<KelvoArg> &)
{
    loaded = false;
    writeLog("Kelvo closing ... preparing for plugin unload..\n");
    resetRoster();
    writeLog("App Quiting - LOGGING STOPPED.\n");
    closeLog();
}

void BonavoPlugin::onProtocolLoaded(const QString &, QList<KelvoArg> &args)
{
    const LogHandOver handOver;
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
    const LogHandOver handOver;
    // The scan asks for the logged-in accounts at every tick.
}

void BonavoPlugin::connectProtocol(const QString &protocolId)
{
    if (connectedProtocols.contains(protocolId))
        return;
    connectedProtocols.insert(protocolId);
    slotConnect(protocolId, "account_logged_in", handler(&BonavoPlugin::onAccountLoggedIn));
}

void BonavoPlugin::resetRoster()
{
    // Counted first: a host call inside the reset may run the event loop,
    // and a branch under way below it must end all the same.
    ++resets;
    const bool nested = busy;
    busy = true;
    Clear_grupy();
    ClearMarks();
    ClearBDB();
    busy = nested;
}
