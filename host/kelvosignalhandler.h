// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIGNALHANDLER_H
#define KELVOSIGNALHANDLER_H

#include <QtCore/QList>
#include <QtCore/QString>

class KelvoArg;
class KelvoPlugin;

// A plugin's handler of a host signal: the signal's name and its arguments.
// Plugins pass their own member functions, cast to a member of KelvoPlugin.
typedef void (KelvoPlugin::*KelvoSignalHandler)(const QString &, QList<KelvoArg> &);

#endif // KELVOSIGNALHANDLER_H
