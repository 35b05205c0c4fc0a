#include "plugincontext.h"

#include "log.h"
#include "settings.h"
#include "texts.h"

#include <kelvoplugin.h>

#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

KelvoField PluginContext::setting(Setting which)
{
    return m_plugin.getPluginPref(settingKey(which));
}

void PluginContext::writeLog(const char *line)
{
    Internal::writeLog(line);
}

QString PluginContext::fromCp1250(const char *text)
{
    return Internal::fromCp1250(QTextCodec::codecForName(codecName), text);
}

} // namespace Internal
} // namespace Bonavo
