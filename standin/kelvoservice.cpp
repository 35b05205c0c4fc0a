// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvoservice.h>

KelvoService::KelvoService() {}
KelvoService::KelvoService(const QString &name) : m_name(name) {}
QString KelvoService::getName() const
{
    return m_name;
}
