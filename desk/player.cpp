// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "player.h"

#include "session.h"

namespace KelvoDesk {

namespace {
// The timer only sets how often the clock moves; how far it moves comes from the time measured
// between steps.
const int StepMilliseconds = 100;
// A step that comes late (a busy machine, a debugger) plays no more than
// this, so that the clock does not race to catch up.
const qint64 LongestStep = 1000;
} // namespace

Player::Player(Session *session, QObject *parent) : QObject(parent), m_session(session)
{
    m_timer.setInterval(StepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &Player::step);
    connect(session, &Session::finished, this, [this]() { setPlaying(false); });
    // The session learns the starting speed's choice here, as setSpeed() has not run yet.
    m_session->setQuietTicksSkipped(skipsQuietTicks(m_speed));
}

QStringList Player::speedNames()
{
    return {QStringLiteral("real time"), QStringLiteral("a minute per second"),
            QStringLiteral("a day per ten seconds")};
}

qint64 Player::factor(Speed speed)
{
    switch (speed) {
    case RealTime:
        return 1;
    case MinutePerSecond:
        return 60;
    case DayPerTenSeconds:
        // 86400 / 10 = 8640 simulated seconds per real second.
        return 24 * 60 * 60 / 10;
    }
    return 1;
}

bool Player::skipsQuietTicks(Speed speed)
{
    return speed == DayPerTenSeconds;
}

Player::Speed Player::speed() const
{
    return m_speed;
}

void Player::setSpeed(Speed speed)
{
    m_speed = speed;
    m_pending = 0;
    m_session->setQuietTicksSkipped(skipsQuietTicks(speed));
}

bool Player::isPlaying() const
{
    return m_timer.isActive();
}

void Player::setPlaying(bool playing)
{
    // A request to play counts only in a running simulated run; otherwise it becomes a stop, and
    // an unchanged state emits nothing.
    playing = playing && m_session->isRunning() && !m_session->isLive();
    if (playing == isPlaying())
        return;
    if (playing) {
        m_pending = 0;
        // Restarted here, so that the first step does not count the time spent paused.
        m_sinceStep.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit playingChanged(playing);
}

void Player::play(qint64 realMilliseconds)
{
    // At a minute per second, 100 ms give 6000 simulated ms, so 6 seconds. In real time they give
    // 0 seconds and stay in m_pending until ten such steps make one.
    m_pending += qMin(realMilliseconds, LongestStep) * factor(m_speed);
    const qint64 seconds = m_pending / 1000;
    m_pending %= 1000;
    if (seconds > 0)
        m_session->advance(seconds);
}

void Player::step()
{
    play(m_sinceStep.restart());
}

} // namespace KelvoDesk
