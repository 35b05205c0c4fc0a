// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_MAINWINDOW_H
#define KELVODESK_MAINWINDOW_H

#include "logreader.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>

class QTreeView;

namespace KelvoDesk {

class ClockBar;
class LogView;
class Player;
class Session;
class SettingsPage;
class Upcoming;

// The desk: the clock bar on top; below it the roster, the plugin's
// settings page with its log, and the notifications with the messages sent.
// Closing the window is the messenger quitting. It opens within the
// screen's free area, and every control stays reachable down to its
// minimum size: the settings page scrolls, the columns and panes split.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Session *session, const QString &worldName, QWidget *parent = nullptr);

    Player *player() const;
    ClockBar *clockBar() const;
    SettingsPage *settingsPage() const;
    QTreeView *rosterView() const;
    LogView *logView() const;
    Upcoming *upcoming() const;
    QTreeView *upcomingView() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildRoster();
    QWidget *buildPluginSide();
    QWidget *buildFeed();
    QWidget *buildUpcoming();
    void showLog(LogReader::Change change);
    void fitToScreen();

    Session *m_session;
    Player *m_player;
    ClockBar *m_clockBar;
    SettingsPage *m_settingsPage;
    QTreeView *m_rosterView;
    LogView *m_logView;
    Upcoming *m_upcoming;
    QTreeView *m_upcomingView;
    QTimer m_logTimer;
};

} // namespace KelvoDesk

#endif // KELVODESK_MAINWINDOW_H
