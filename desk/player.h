// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_PLAYER_H
#define KELVODESK_PLAYER_H

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

namespace KelvoDesk {

class Session;

// Plays the simulated clock forward at one of three speeds while the run
// lasts. Each step moves the clock by the real time that passed since the
// last one, times the speed; what is under a simulated second waits for the
// next step. At a day per ten seconds, where no one reads the log line by
// line, the session leaves out the ticks that change nothing, so that the
// clock keeps its speed over large rosters; at the slower speeds it
// delivers every tick.
class Player : public QObject
{
    Q_OBJECT

public:
    enum Speed { RealTime, MinutePerSecond, DayPerTenSeconds };

    explicit Player(Session *session, QObject *parent = nullptr);

    static QStringList speedNames(); // in the order of Speed
    // Simulated seconds per real second.
    static qint64 factor(Speed speed);
    // Whether the session leaves the quiet ticks out at that speed.
    static bool skipsQuietTicks(Speed speed);

    Speed speed() const;
    void setSpeed(Speed speed);
    bool isPlaying() const;

    // Moves the clock by realMilliseconds of play at the current speed, as
    // each step of the timer does.
    void play(qint64 realMilliseconds);

public slots:
    void setPlaying(bool playing);

signals:
    void playingChanged(bool playing);

private:
    void step();

    Session *m_session;
    Speed m_speed = MinutePerSecond;
    QTimer m_timer;
    QElapsedTimer m_sinceStep;
    qint64 m_pending = 0; // simulated milliseconds not yet played
};

} // namespace KelvoDesk

#endif // KELVODESK_PLAYER_H
