// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOARG_H
#define KELVOARG_H

#include "kelvoglobal.h"

#include <QtCore/QString>

class KelvoPlugin;

// One argument of a host signal or of a notification's action: an integer,
// a text or a plugin.
class KELVO_DATA_EXPORT KelvoArg
{
public:
    KelvoArg();
    KelvoArg(int value);
    KelvoArg(const QString &text);
    KelvoArg(KelvoPlugin *plugin);

    int toInt() const;
    QString toString() const;
    KelvoPlugin *toPlugin() const; // null unless the argument carries a plugin

private:
    enum Kind { Empty, Int, Text, Plugin };
    Kind m_kind;
    int m_int;
    QString m_text;
    KelvoPlugin *m_plugin;
};

#endif // KELVOARG_H
