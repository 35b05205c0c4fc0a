#ifndef BONAVO_PLUGINCONTEXT_H
#define BONAVO_PLUGINCONTEXT_H

#include "watchcontext.h"

class KelvoPlugin;

namespace Bonavo {
namespace Internal {

// The plugin's side of the watch's context: the messenger's settings by the
// keys the settings page registered, the plugin's log and its codec.
class PluginContext : public WatchContext
{
public:
    explicit PluginContext(KelvoPlugin &plugin) : m_plugin(plugin) {}

    KelvoField setting(Setting which);
    void writeLog(const char *line);
    QString fromCp1250(const char *text);

private:
    KelvoPlugin &m_plugin;
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_PLUGINCONTEXT_H
