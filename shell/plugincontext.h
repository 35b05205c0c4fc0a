// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_PLUGINCONTEXT_H
#define BONAVO_PLUGINCONTEXT_H

#include "copymark.h"
#include "watchcontext.h"

class KelvoPlugin;

namespace Bonavo {
namespace Internal {

class Log;

// The plugin's side of the watch's context: the date by the process's clock
// (the messenger's own, which the plugin shares), the messenger's settings by the
// keys the settings page registered, the plugin's log and its codec, and the
// process's record of the wishes sent, kept where the one-copy mark is.
class PluginContext : public WatchContext
{
public:
    PluginContext(KelvoPlugin &plugin, Log &log) : m_plugin(plugin), m_log(log) {}

    QDate today() { return QDate::currentDate(); }
    KelvoField setting(Setting which);
    void writeLog(const char *line);
    QTextCodec *cp1250();
    QString fromCp1250(QTextCodec *codec, const char *text);
    bool wishSent(const QString &key) { return m_wishes.contains(key); }
    void recordWish(const QString &key) { m_wishes.insert(key); }

private:
    KelvoPlugin &m_plugin;
    Log &m_log;
    SentWishes m_wishes;
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_PLUGINCONTEXT_H
