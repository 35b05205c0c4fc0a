// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginlibrary.h"
#include "pluginlibrary_p.h"

namespace StandIn {

namespace {
// Loads a plugin library and fetches its plugin object in a fixed order: open the library, compare
// its API version, and only then ask for the plugin. A step that fails leaves its reason in
// m_error and no library open.
typedef int (*ApiVersionFunction)();
typedef KelvoPlugin *(*PluginHandleFunction)();
} // namespace

PluginLibrary::PluginLibrary() : m_handle(nullptr), m_plugin(nullptr), m_apiVersion(0) {}

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const QString &path)
{
    // The previous library goes first, even if the new one then fails to load, so a pointer from
    // plugin() does not outlive the next load().
    unload();
    m_error.clear();
    m_handle = Internal::openLibrary(path, &m_error);
    if (!m_handle)
        return false;
    ApiVersionFunction version = reinterpret_cast<ApiVersionFunction>(
        Internal::findSymbol(m_handle, path, "get_api_version", &m_error));
    if (!version) {
        unload();
        return false;
    }
    m_apiVersion = version();
    // unload() leaves m_apiVersion alone, so apiVersion() still tells what a rejected library
    // answered.
    if (m_apiVersion != ApiVersion) {
        m_error = QString::fromLatin1("%1: get_api_version answered %2, expected %3")
                      .arg(path)
                      .arg(m_apiVersion)
                      .arg(ApiVersion);
        unload();
        return false;
    }
    PluginHandleFunction handle = reinterpret_cast<PluginHandleFunction>(
        Internal::findSymbol(m_handle, path, "get_plugin_handle", &m_error));
    if (!handle) {
        unload();
        return false;
    }
    m_plugin = handle();
    if (!m_plugin) {
        m_error = QString::fromLatin1("%1: get_plugin_handle answered null").arg(path);
        unload();
        return false;
    }
    return true;
}

void PluginLibrary::unload()
{
    m_plugin = nullptr;
    // The null check makes a repeated call harmless, such as the destructor's after a failed
    // load().
    if (m_handle) {
        Internal::closeLibrary(m_handle);
        m_handle = nullptr;
    }
}

bool PluginLibrary::isLoaded() const
{
    return m_handle != nullptr;
}
KelvoPlugin *PluginLibrary::plugin() const
{
    return m_plugin;
}
int PluginLibrary::apiVersion() const
{
    return m_apiVersion;
}
QString PluginLibrary::errorString() const
{
    return m_error;
}

bool PluginLibrary::isResident(const QString &path)
{
    return Internal::isLibraryResident(path);
}

} // namespace StandIn
