// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_CLOCKBAR_H
#define KELVODESK_CLOCKBAR_H

#include "player.h"

#include <world.h>

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

namespace KelvoDesk {

class Session;

// The clock and the host's hands: the date and time the plugin lives in,
// play and pause, the speed, single steps, and the host actions a world
// can take (load, unload, quit, log an account in or out). Buttons carry
// object names ("play", "nextTick", "login", ...) for tests to find them.
class ClockBar : public QWidget
{
    Q_OBJECT

public:
    ClockBar(Session *session, Player *player, QWidget *parent = nullptr);

    QString timeText() const;
    QString statusText() const;

private:
    // What the bar says beside the speed of how to move on faster; empty
    // for a speed that is fast already.
    static QString speedHint(Player::Speed speed);
    QPushButton *addButton(QBoxLayout *row, const QString &name, const QString &text, const QString &toolTip);
    void addActionButton(QBoxLayout *row, KelvoSim::Action::Kind kind, const QString &toolTip);
    void applyAction(KelvoSim::Action::Kind kind);
    void refresh();

    Session *m_session;
    Player *m_player;
    QLabel *m_time;
    QLabel *m_status;
    QLabel *m_speedHint;
    QComboBox *m_accounts;
    QList<QWidget *> m_steppers; // simulated clock only
    QList<QWidget *> m_hostControls;
    QTimer m_wallClock;
};

} // namespace KelvoDesk

#endif // KELVODESK_CLOCKBAR_H
