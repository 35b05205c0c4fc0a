#ifndef STANDIN_CLOCK_H
#define STANDIN_CLOCK_H

#include <kelvoglobal.h>

#include <QtCore/QDate>

namespace StandIn {

// The date as the host process tells it to every library it loads.
//
// This library defines QDate::currentDate() itself. A program that links it
// ahead of QtCore (as every host program here does) puts that definition
// first in the process's symbol lookup, so a plugin loaded into the process
// asks this clock for the date without knowing it. A plugin built for the
// user carries no switch of its own for this. Until a date is set, the clock
// follows the system's local date.
class KELVO_DATA_EXPORT Clock
{
public:
    static void setDate(const QDate &date);
    static void useSystemDate();
    static bool isSimulated();

    // True when QDate::currentDate() in this process answers through this
    // clock; false means the program linked QtCore ahead of this library.
    static bool isInEffect();
};

} // namespace StandIn

#endif // STANDIN_CLOCK_H
