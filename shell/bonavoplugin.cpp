#include "bonavoplugin.h"

#include "texts.h"
#include "version.h"

#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

// Made when the library is loaded and destroyed when it is unloaded, with
// everything it holds.
BonavoPlugin plugin;

} // namespace Internal
} // namespace Bonavo

using namespace Bonavo::Internal;

BonavoPlugin::BonavoPlugin()
    : QObject(0), m_state(Unloaded), m_quitConnected(false), m_protocolLoadedConnected(false),
      m_protocolLoadedAnswer(false), m_copyMark(this), m_context(*this, m_log), m_watch(*this, m_context, m_groups)
{
    registerSettings();
    startTimer(10000);
}

BonavoPlugin::~BonavoPlugin()
{
    // The log closes itself, after everything else the object holds.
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
