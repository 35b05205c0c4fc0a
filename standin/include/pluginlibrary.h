// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_PLUGINLIBRARY_H
#define STANDIN_PLUGINLIBRARY_H

#include <kelvoglobal.h>

#include <QtCore/QString>

class KelvoPlugin;

namespace StandIn {

// Loads a plugin library the way the messenger does: with the system's
// loader, then get_api_version (which must return 3) and get_plugin_handle,
// looked up by their plain names.
class KELVO_PLUGIN_EXPORT PluginLibrary
{
public:
    static const int ApiVersion = 3;

    PluginLibrary();
    ~PluginLibrary(); // unloads

    // False with errorString() set when the library cannot be loaded (a file
    // cut short included, which the loader itself would map past its end),
    // lacks an entry point or returns another API version; nothing stays
    // loaded.
    bool load(const QString &path);
    void unload();

    bool isLoaded() const;
    KelvoPlugin *plugin() const;
    int apiVersion() const;
    QString errorString() const;

    // Whether the system still holds the library at path (after unload(),
    // false unless something else keeps it).
    static bool isResident(const QString &path);

private:
    PluginLibrary(const PluginLibrary &);
    PluginLibrary &operator=(const PluginLibrary &);

    void *m_handle;
    KelvoPlugin *m_plugin;
    int m_apiVersion;
    QString m_error;
};

} // namespace StandIn

#endif // STANDIN_PLUGINLIBRARY_H
