// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "plugincontext.h"

#include "log.h"
#include "settings.h"
#include "texts.h"

#include <kelvoplugin.h>

#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

// settingKey() turns the enum value into the key; the field goes back as the messenger gave it.
KelvoField PluginContext::setting(Setting which)
{
    return m_plugin.getPluginPref(settingKey(which));
}

void PluginContext::writeLog(const char *line)
{
    m_log.write(line);
}

QTextCodec *PluginContext::cp1250()
{
    return QTextCodec::codecForName(codecName);
}

QString PluginContext::fromCp1250(QTextCodec *codec, const char *text)
{
    // Qualified because the bare name would find this method, which hides the namespace's function
    // of the same name.
    return Internal::fromCp1250(codec, text);
}

} // namespace Internal
} // namespace Bonavo
