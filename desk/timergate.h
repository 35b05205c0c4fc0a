// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_TIMERGATE_H
#define KELVODESK_TIMERGATE_H

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace KelvoDesk {

// Holds back the timer events that reach the plugin object from the event
// loop. The plugin starts its own ten-second timer when its library is
// loaded; on the simulated clock every tick must come from the engine, and
// the window's event loop would otherwise deliver the real timer's ticks as
// well, on top of the simulated ones. Ticks pass only while a Pass is alive.
class TimerGate : public QObject
{
public:
    explicit TimerGate(QObject *parent = nullptr);

    // Starts guarding object (or nothing, for null); the previous one is let go.
    void guard(QObject *object);

    class Pass
    {
    public:
        explicit Pass(TimerGate &gate);
        ~Pass();

    private:
        Pass(const Pass &);
        Pass &operator=(const Pass &);

        TimerGate &m_gate;
        bool m_wasOpen;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_guarded;
    bool m_open = false;
};

} // namespace KelvoDesk

#endif // KELVODESK_TIMERGATE_H
