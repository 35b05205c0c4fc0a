// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"

#include "clockbar.h"
#include "logview.h"
#include "player.h"
#include "session.h"
#include "settingspage.h"
#include "upcoming.h"

#include <kelvoplugin.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace KelvoDesk {

namespace {

const int LogRefreshMilliseconds = 1000;
// As large as the desk likes to be, where the screen has the room.
const QSize PreferredSize(1720, 900);
// What a window manager's frame takes, which is not known before the
// window is shown: a title bar and borders.
const QSize FrameAllowance(16, 48);

QGroupBox *box(const QString &title, QWidget *content, QWidget *above = nullptr)
{
    QGroupBox *group = new QGroupBox(title);
    QVBoxLayout *layout = new QVBoxLayout(group);
    if (above)
        layout->addWidget(above);
    layout->addWidget(content);
    return group;
}

// The first column (the time) as wide as its contents, the last (the text)
// taking the rest; columns between keep a width of their own, so that a
// long name in them is elided rather than widening them.
QTreeView *listView(QAbstractItemModel *model)
{
    QTreeView *view = new QTreeView;
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setAlternatingRowColors(true);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int column = 1; column + 1 < model->columnCount(); ++column)
        view->header()->resizeSection(column, view->fontMetrics().averageCharWidth() * 12);
    return view;
}

} // namespace

MainWindow::MainWindow(Session *session, const QString &worldName, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_player(new Player(session, this))
{
    setWindowTitle(
        QStringLiteral("kelvo-desk: %1%2").arg(worldName, session->isLive() ? QStringLiteral(" (live)") : QString()));

    QWidget *central = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(central);
    m_clockBar = new ClockBar(session, m_player);
    layout->addWidget(m_clockBar);

    QSplitter *columns = new QSplitter(Qt::Horizontal);
    columns->addWidget(buildRoster());
    columns->addWidget(buildFeed());
    columns->addWidget(buildPluginSide());
    // In proportion: room for a marked long name, and for a notification.
    columns->setSizes({500, 560, 660});
    layout->addWidget(columns, 1);
    setCentralWidget(central);

    connect(session, &Session::warning, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(session, &Session::logChanged, this, &MainWindow::showLog);
    connect(&m_logTimer, &QTimer::timeout, session, &Session::refreshLog);
    m_logTimer.start(LogRefreshMilliseconds);
    // What the session read before the window was there.
    showLog(LogReader::Replaced);
    fitToScreen();
}

Player *MainWindow::player() const
{
    return m_player;
}

ClockBar *MainWindow::clockBar() const
{
    return m_clockBar;
}

SettingsPage *MainWindow::settingsPage() const
{
    return m_settingsPage;
}

QTreeView *MainWindow::rosterView() const
{
    return m_rosterView;
}

LogView *MainWindow::logView() const
{
    return m_logView;
}

Upcoming *MainWindow::upcoming() const
{
    return m_upcoming;
}

QTreeView *MainWindow::upcomingView() const
{
    return m_upcomingView;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_player->setPlaying(false);
    m_session->quit();
    event->accept();
}

QWidget *MainWindow::buildRoster()
{
    m_rosterView = new QTreeView;
    m_rosterView->setModel(m_session->roster());
    m_rosterView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rosterView->setHeaderHidden(true);
    m_rosterView->setUniformRowHeights(true);
    m_rosterView->setIndentation(m_rosterView->fontMetrics().averageCharWidth() * 2);
    // Names as wide as the pane, elided beyond: measuring a long name for a
    // column of its width would cost with its length at every change.
    m_rosterView->header()->setStretchLastSection(true);
    m_rosterView->setTextElideMode(Qt::ElideRight);
    m_rosterView->expandAll();
    // New branches (a group the plugin adds) open as they come.
    connect(m_session->roster(), &QAbstractItemModel::rowsInserted, m_rosterView,
            [this](const QModelIndex &parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_rosterView->expand(m_session->roster()->index(row, 0, parent));
                if (parent.isValid())
                    m_rosterView->expand(parent);
            });
    return box(QStringLiteral("Roster"), m_rosterView);
}

QWidget *MainWindow::buildPluginSide()
{
    KelvoPlugin *plugin = m_session->plugin();
    m_settingsPage = new SettingsPage(m_session);
    const QString title = plugin ? plugin->getTitle() : QStringLiteral("the plugin");

    m_logView = new LogView;
    m_logView->setPlaceholderText(QStringLiteral("(nothing on disk yet)"));
    QLabel *note = new QLabel(QStringLiteral("As it is on disk. The plugin hands its lines to the file at the end "
                                             "of every tick and of every call from the host."));
    note->setToolTip(QFileInfo(m_session->log().path()).absoluteFilePath());
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("logNote"));

    // On a low screen the page scrolls rather than pushing the log away.
    QScrollArea *page = new QScrollArea;
    page->setObjectName(QStringLiteral("settingsScroller"));
    page->setWidget(m_settingsPage);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    // Room for the tallest editor, the wish text, however small the window.
    page->setMinimumHeight(m_settingsPage->fontMetrics().lineSpacing() * 7);

    QSplitter *side = new QSplitter(Qt::Vertical);
    side->setChildrenCollapsible(false);
    side->addWidget(box(QStringLiteral("Settings: ") + title, page));
    side->addWidget(box(QStringLiteral("Log: ") + QLatin1String(LogReader::FileName), m_logView, note));
    // Half and half: on a low screen the page scrolls, and the log keeps
    // lines enough to read.
    side->setSizes({500, 500});
    return side;
}

QWidget *MainWindow::buildFeed()
{
    QSplitter *feed = new QSplitter(Qt::Vertical);
    feed->addWidget(box(QStringLiteral("Notifications, newest first"), listView(m_session->feed()->notifications())));
    feed->addWidget(box(QStringLiteral("Messages sent, newest first"), listView(m_session->feed()->messages())));
    feed->addWidget(buildUpcoming());
    feed->setStretchFactor(0, 2);
    feed->setStretchFactor(1, 1);
    feed->setStretchFactor(2, 3);
    return feed;
}

QWidget *MainWindow::buildUpcoming()
{
    // The simulator beside the desk, built or installed with it.
    const QString simulator
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KELVO_DESK_SIMULATOR));
    m_upcoming = new Upcoming(m_session, simulator, this);
    m_upcomingView = new QTreeView;
    m_upcomingView->setObjectName(QStringLiteral("upcomingView"));
    m_upcomingView->setModel(m_upcoming->model());
    m_upcomingView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_upcomingView->setUniformRowHeights(true);
    m_upcomingView->setAlternatingRowColors(true);
    m_upcomingView->setTextElideMode(Qt::ElideRight);
    const QFontMetrics metrics = m_upcomingView->fontMetrics();
    const int character = metrics.averageCharWidth();
    // A time sits one level in, after the tree's indentation and that of
    // the dates' decoration, and its text inside the style's margins: the
    // column is as wide as they and the widest time take, a character more
    // to spare, and as its heading.
    const int margins
        = 2 * (m_upcomingView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_upcomingView) + 1);
    int widestTime = 0;
    for (const QChar digit : QStringLiteral("0123456789"))
        widestTime = qMax(widestTime, metrics.horizontalAdvance(QString(6, digit)));
    widestTime += 2 * metrics.horizontalAdvance(QLatin1Char(':'));
    const int indent = m_upcomingView->indentation() * (m_upcomingView->rootIsDecorated() ? 2 : 1);
    const int timeWidth = indent + widestTime + margins + character;
    m_upcomingView->header()->resizeSection(
        Upcoming::TimeColumn, qMax(timeWidth, m_upcomingView->header()->sectionSizeHint(Upcoming::TimeColumn)));
    m_upcomingView->header()->resizeSection(Upcoming::WhatColumn, character * 14);
    QLabel *status = new QLabel(m_upcoming->status());
    status->setObjectName(QStringLiteral("upcomingStatus"));
    status->setWordWrap(true);
    status->setToolTip(QStringLiteral("What the plugin will do with the settings, the roster and the logins as they "
                                      "are now, worked out by kelvo-sim on a copy of this run"));
    connect(m_upcoming, &Upcoming::statusChanged, status, &QLabel::setText);
    // A date's row is one line across the pane; the dates with something
    // to show open.
    connect(m_upcoming, &Upcoming::forecastReady, m_upcomingView, [this]() {
        for (int row = 0; row < m_upcoming->model()->rowCount(); ++row)
            m_upcomingView->setFirstColumnSpanned(row, QModelIndex(), true);
        m_upcomingView->expandAll();
    });
    return box(QStringLiteral("Upcoming: the next %1 days").arg(Upcoming::Days), m_upcomingView, status);
}

void MainWindow::showLog(LogReader::Change change)
{
    m_logView->take(m_session->log(), change);
}

// Centred on the screen the pointer is on, within its free area (without
// panels and docks), as large as the desk likes where there is room.
void MainWindow::fitToScreen()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize size = PreferredSize.boundedTo(available.size() - FrameAllowance).expandedTo(minimumSizeHint());
    resize(size);
    const QSize outer = size + FrameAllowance;
    move(available.x() + qMax(0, (available.width() - outer.width()) / 2),
         available.y() + qMax(0, (available.height() - outer.height()) / 2));
}

} // namespace KelvoDesk
