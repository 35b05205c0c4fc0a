#include "programclock.h"

ProgramClock::ProgramClock() : m_reached(true) {}

ProgramClock::~ProgramClock() {}
