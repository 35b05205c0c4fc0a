// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_CLOCK_H
#define STANDIN_CLOCK_H

#include <kelvoglobal.h>

#include <QtCore/QDate>

namespace StandIn {

// The date as the host process tells it to every library it loads.
//
// On Linux this library defines QDate::currentDate() itself. A program that
// links it ahead of QtCore (as every host program here does) puts that
// definition first in the process's symbol lookup, so a plugin loaded into
// the process asks this clock for the date without knowing it.
//
// On Windows an import names the DLL it comes from, so the plugin always
// calls QtCore4.dll's own. There the loader (PluginLibrary) points the
// plugin module's import of QDate::currentDate() at this clock once the
// module is loaded, and the module's code is left as it is.
//
// A plugin built for the user carries no switch of its own for this. Until
// a date is set, the clock follows the system's local date.
class KELVO_DATA_EXPORT Clock
{
public:
    static void setDate(const QDate &date);
    static void useSystemDate();
    static bool isSimulated();

    // True when the plugins in this process, calling QDate::currentDate(),
    // get the date from this clock. On Linux false means the program
    // linked QtCore ahead of this library; on Windows it means no module was
    // redirected, or a redirection did not take: it asks through each
    // redirected module's own import.
    static bool isInEffect();

#if defined(Q_OS_WIN)
    // Points the import of QDate::currentDate() of the module (an HMODULE)
    // at this clock; false when the module has no such import or it cannot
    // be changed. A module stays redirected until as many restore() calls
    // as redirect() calls were made for it.
    static bool redirect(void *module);
    static void restore(void *module);
#endif
};

} // namespace StandIn

#endif // STANDIN_CLOCK_H
