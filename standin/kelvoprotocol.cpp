// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <kelvoprotocol.h>

// The default behaviour of a protocol: its protocol name is whatever getName() answers, its icon
// and status texts are empty, and setting a status or handling accounts and contacts does nothing.
KelvoProtocol::KelvoProtocol() {}
KelvoProtocol::~KelvoProtocol() {}
QString KelvoProtocol::getProtocolName()
{
    return getName();
}
QString KelvoProtocol::getProtocolIcon()
{
    return QString();
}
QStringList KelvoProtocol::getStatusTexts()
{
    return QStringList();
}
void KelvoProtocol::setStatus(KelvoAccountConnection *, int) {}
void KelvoProtocol::connectAccount(KelvoAccountConnection *) {}
void KelvoProtocol::disconnectAccount(KelvoAccountConnection *) {}
void KelvoProtocol::addContact(KelvoAccountConnection *, const QString &) {}
void KelvoProtocol::removeContact(KelvoAccountConnection *, const QString &) {}
