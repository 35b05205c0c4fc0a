// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOPLUGINACTION_H
#define KELVOPLUGINACTION_H

#include "kelvoglobal.h"
#include "kelvosignalhandler.h"

#include <QtCore/QString>

// Something the user can trigger from a notification or a roster menu. A
// default-constructed action carries no handler and does nothing.
class KELVO_DATA_EXPORT KelvoPluginAction
{
public:
    KelvoPluginAction();
    KelvoPluginAction(const QString &text, KelvoPlugin *plugin, KelvoSignalHandler handler);

    QString getText() const;
    bool hasHandler() const;
    KelvoPlugin *getPlugin() const;
    KelvoSignalHandler getHandler() const;

private:
    QString m_text;
    KelvoPlugin *m_plugin;
    KelvoSignalHandler m_handler;
};

#endif // KELVOPLUGINACTION_H
