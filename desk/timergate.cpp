// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "timergate.h"

#include <QtCore/QEvent>

namespace KelvoDesk {

// An event filter on one object at a time swallows its timer events while m_open is false. Each
// Pass puts back the flag it found, so an inner one ending leaves an outer one in force.
TimerGate::TimerGate(QObject *parent) : QObject(parent) {}

void TimerGate::guard(QObject *object)
{
    if (m_guarded)
        m_guarded->removeEventFilter(this);
    m_guarded = object;
    if (object)
        object->installEventFilter(this);
}

bool TimerGate::eventFilter(QObject *watched, QEvent *event)
{
    // True stops the event here.
    return watched == m_guarded && event->type() == QEvent::Timer && !m_open;
}

TimerGate::Pass::Pass(TimerGate &gate) : m_gate(gate), m_wasOpen(gate.m_open)
{
    m_gate.m_open = true;
}

TimerGate::Pass::~Pass()
{
    m_gate.m_open = m_wasOpen;
}

} // namespace KelvoDesk
