#include "bonavoplugin.h"

#include "log.h"
#include "statics.h"
#include "texts.h"
#include "version.h"

#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

// Constructed in this order when the library is loaded and destroyed in the
// reverse order when it is unloaded: the plugin object goes first, so the
// groups outlive it. They are defined together here because only within one
// source file is the order of construction fixed. The log is plain data,
// usable until the library is gone.
KelvoBuddyGroup group14;
KelvoBuddyGroup group7;
KelvoBuddyGroup groupToday;
BonavoPlugin plugin;

} // namespace Internal
} // namespace Bonavo

using namespace Bonavo::Internal;

BonavoPlugin::BonavoPlugin()
    : QObject(0), loaded(false), loading(false), quitConnected(false), protocolLoadedConnected(false),
      protocolLoadedAnswer(false), copyMark(this), context(*this),
      watch(*this, context, SpecialGroups(group14, group7, groupToday))
{
    registerSettings();
    startTimer(10000);
}

BonavoPlugin::~BonavoPlugin()
{
    finishLog();
}

QString BonavoPlugin::getName()
{
    return QString("BonavoPlugin");
}

QString BonavoPlugin::getTitle()
{
    return QObject::tr("Bonavo Plugin");
}

QString BonavoPlugin::getIndexedText(int)
{
    return QString();
}

QString BonavoPlugin::getAuthor()
{
    return fromCp1250(QTextCodec::codecForName(codecName), Cp1250::author);
}

QString BonavoPlugin::getDescription()
{
    return fromCp1250(QTextCodec::codecForName(codecName), Cp1250::description);
}

int BonavoPlugin::getVersion()
{
    return versionNumber;
}

QString BonavoPlugin::getWebsite()
{
    return QString("https://bonavo.example.org/");
}

QString BonavoPlugin::getEmail()
{
    return QString("bonavo@example.org");
}

extern "C" {

BONAVO_EXPORT int get_api_version()
{
    return 3;
}

BONAVO_EXPORT KelvoPlugin *get_plugin_handle()
{
    return &plugin;
}

} // extern "C"
