#ifndef KELVODESK_MAINWINDOW_H
#define KELVODESK_MAINWINDOW_H

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>

class QPlainTextEdit;
class QTreeView;

namespace KelvoDesk {

class ClockBar;
class Player;
class Session;
class SettingsPage;

// The desk: the clock bar on top; below it the roster, the plugin's
// settings page with its log, and the notifications with the messages sent.
// Closing the window is the messenger quitting.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Session *session, const QString &worldName, QWidget *parent = nullptr);

    Player *player() const;
    ClockBar *clockBar() const;
    SettingsPage *settingsPage() const;
    QTreeView *rosterView() const;
    QPlainTextEdit *logView() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildRoster();
    QWidget *buildPluginSide();
    QWidget *buildFeed();
    void showLog();

    Session *m_session;
    Player *m_player;
    ClockBar *m_clockBar;
    SettingsPage *m_settingsPage;
    QTreeView *m_rosterView;
    QPlainTextEdit *m_logView;
    QTimer m_logTimer;
};

} // namespace KelvoDesk

#endif // KELVODESK_MAINWINDOW_H
