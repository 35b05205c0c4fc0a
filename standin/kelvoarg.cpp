// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvoarg.h>

// Holds one tagged value: an int, a text, a plugin pointer or nothing. The constructor fixes
// m_kind, and the accessors go by it.
KelvoArg::KelvoArg() : m_kind(Empty), m_int(0), m_plugin(nullptr) {}
KelvoArg::KelvoArg(int value) : m_kind(Int), m_int(value), m_plugin(nullptr) {}
KelvoArg::KelvoArg(const QString &text) : m_kind(Text), m_int(0), m_text(text), m_plugin(nullptr) {}
KelvoArg::KelvoArg(KelvoPlugin *plugin) : m_kind(Plugin), m_int(0), m_plugin(plugin) {}

int KelvoArg::toInt() const
{
    return m_kind == Int ? m_int : 0;
}

QString KelvoArg::toString() const
{
    // An Int 7 reads as "7", but a Text "7" is not parsed by toInt(), which gives 0.
    switch (m_kind) {
    case Int:
        return QString::number(m_int);
    case Text:
        return m_text;
    default:
        return QString();
    }
}

KelvoPlugin *KelvoArg::toPlugin() const
{
    return m_kind == Plugin ? m_plugin : nullptr;
}
