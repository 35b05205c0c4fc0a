// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "programclock.h"

ProgramClock::ProgramClock() : m_reached(true) {}

ProgramClock::~ProgramClock() {}
