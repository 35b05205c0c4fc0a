// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "programclock.h"

#include <clock.h>

#include <windows.h>

ProgramClock::ProgramClock() : m_reached(StandIn::Clock::redirect(GetModuleHandleW(0))) {}

ProgramClock::~ProgramClock()
{
    StandIn::Clock::restore(GetModuleHandleW(0));
}
