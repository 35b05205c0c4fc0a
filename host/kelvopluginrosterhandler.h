// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOPLUGINROSTERHANDLER_H
#define KELVOPLUGINROSTERHANDLER_H

#include "kelvopluginaction.h"

// The actions a plugin adds to the roster's menus. Every query has a default
// that offers nothing, so a plugin overrides only what it offers. The
// defaults are compiled into each plugin: nothing here comes from the
// messenger's libraries.
class KelvoPluginRosterHandler
{
public:
    KelvoPluginRosterHandler() : m_reserved(0) {}
    virtual ~KelvoPluginRosterHandler() {}

    virtual KelvoPluginAction getContactAction() { return KelvoPluginAction(); }
    virtual KelvoPluginAction getGroupAction() { return KelvoPluginAction(); }
    virtual KelvoPluginAction getCustomAction() { return KelvoPluginAction(); }
    virtual KelvoPluginAction getAccountAction() { return KelvoPluginAction(); }
    virtual KelvoPluginAction getSelectionAction() { return KelvoPluginAction(); }
    virtual KelvoPluginAction getRosterAction() { return KelvoPluginAction(); }

protected:
    void *m_reserved; // kept for the messenger's own use
};

#endif // KELVOPLUGINROSTERHANDLER_H
