// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef PROGRAMCLOCK_H
#define PROGRAMCLOCK_H

// This test program's own QDate::currentDate() told by the stand-in's clock
// while the object lives, as a plugin's is. On Linux it always is (see
// clock.h); on Windows the program's import is pointed at the clock, as the
// stand-in's loader points a plugin's, and given back when the object goes.
class ProgramClock
{
public:
    ProgramClock();
    ~ProgramClock();

    bool isReached() const { return m_reached; }

private:
    ProgramClock(const ProgramClock &);
    ProgramClock &operator=(const ProgramClock &);

    bool m_reached;
};

#endif // PROGRAMCLOCK_H
