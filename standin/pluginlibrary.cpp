#include "pluginlibrary.h"

#include <QtCore/QFile>

#include <dlfcn.h>

namespace StandIn {

namespace {
typedef int (*ApiVersionFunction)();
typedef KelvoPlugin *(*PluginHandleFunction)();

QString loaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString::fromLatin1("unknown loader error");
}
} // namespace

PluginLibrary::PluginLibrary() : m_handle(nullptr), m_plugin(nullptr), m_apiVersion(0) {}

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const QString &path)
{
    unload();
    m_error.clear();
    dlerror();
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = loaderError();
        return false;
    }
    ApiVersionFunction version = reinterpret_cast<ApiVersionFunction>(dlsym(m_handle, "get_api_version"));
    if (!version) {
        m_error = loaderError();
        unload();
        return false;
    }
    m_apiVersion = version();
    if (m_apiVersion != ApiVersion) {
        m_error = QString::fromLatin1("%1: get_api_version answered %2, expected %3")
                      .arg(path)
                      .arg(m_apiVersion)
                      .arg(ApiVersion);
        unload();
        return false;
    }
    PluginHandleFunction handle = reinterpret_cast<PluginHandleFunction>(dlsym(m_handle, "get_plugin_handle"));
    if (!handle) {
        m_error = loaderError();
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
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

bool PluginLibrary::isLoaded() const { return m_handle != nullptr; }
KelvoPlugin *PluginLibrary::plugin() const { return m_plugin; }
int PluginLibrary::apiVersion() const { return m_apiVersion; }
QString PluginLibrary::errorString() const { return m_error; }

bool PluginLibrary::isResident(const QString &path)
{
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

} // namespace StandIn
