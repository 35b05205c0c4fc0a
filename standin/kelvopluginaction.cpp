// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvopluginaction.h>

// Bundles a text with a plugin and a handler and gives them back unchanged.
KelvoPluginAction::KelvoPluginAction() : m_plugin(nullptr), m_handler(nullptr) {}

KelvoPluginAction::KelvoPluginAction(const QString &text, KelvoPlugin *plugin, KelvoSignalHandler handler)
    : m_text(text), m_plugin(plugin), m_handler(handler)
{
}

QString KelvoPluginAction::getText() const
{
    return m_text;
}
bool KelvoPluginAction::hasHandler() const
{
    // Both are needed: an action with a handler but a null plugin answers false here, while
    // getHandler() still returns the handler.
    return m_plugin && m_handler;
}
KelvoPlugin *KelvoPluginAction::getPlugin() const
{
    return m_plugin;
}
KelvoSignalHandler KelvoPluginAction::getHandler() const
{
    return m_handler;
}
