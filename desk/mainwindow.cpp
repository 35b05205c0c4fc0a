#include "mainwindow.h"

#include "clockbar.h"
#include "player.h"
#include "session.h"
#include "settingspage.h"

#include <kelvoplugin.h>

#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace KelvoDesk {

namespace {

const int LogRefreshMilliseconds = 1000;

QGroupBox *box(const QString &title, QWidget *content, QWidget *above = nullptr)
{
    QGroupBox *group = new QGroupBox(title);
    QVBoxLayout *layout = new QVBoxLayout(group);
    if (above)
        layout->addWidget(above);
    layout->addWidget(content);
    return group;
}

QTreeView *listView(QAbstractItemModel *model)
{
    QTreeView *view = new QTreeView;
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setAlternatingRowColors(true);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column but the last, the text, as wide as its contents.
    for (int column = 0; column + 1 < model->columnCount(); ++column)
        view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return view;
}

} // namespace

MainWindow::MainWindow(Session *session, const QString &worldName, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_player(new Player(session, this))
{
    setWindowTitle(QStringLiteral("kelvo-desk: %1%2").arg(worldName, session->isLive() ? QStringLiteral(" (live)") : QString()));

    QWidget *central = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(central);
    m_clockBar = new ClockBar(session, m_player);
    layout->addWidget(m_clockBar);

    QSplitter *columns = new QSplitter(Qt::Horizontal);
    columns->addWidget(buildRoster());
    columns->addWidget(buildFeed());
    columns->addWidget(buildPluginSide());
    // In proportion: room for a marked long name, and for a notification.
    columns->setSizes({620, 600, 500});
    layout->addWidget(columns, 1);
    setCentralWidget(central);

    connect(session, &Session::warning, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(session, &Session::logChanged, this, &MainWindow::showLog);
    connect(&m_logTimer, &QTimer::timeout, session, &Session::refreshLog);
    m_logTimer.start(LogRefreshMilliseconds);
    showLog();
    resize(1720, 900);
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

QPlainTextEdit *MainWindow::logView() const
{
    return m_logView;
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
    m_rosterView->setIndentation(m_rosterView->fontMetrics().averageCharWidth() * 2);
    m_rosterView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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

    m_logView = new QPlainTextEdit;
    m_logView->setReadOnly(true);
    m_logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_logView->setPlaceholderText(QStringLiteral("(nothing on disk yet)"));
    QLabel *note = new QLabel(QStringLiteral("As it is on disk. The plugin hands its lines to the file at the end "
                                             "of every tick and of every call from the host."));
    note->setToolTip(QFileInfo(m_session->log().path()).absoluteFilePath());
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("logNote"));

    QSplitter *side = new QSplitter(Qt::Vertical);
    side->addWidget(box(QStringLiteral("Settings: ") + title, m_settingsPage));
    side->addWidget(box(QStringLiteral("Log: ") + QLatin1String(LogReader::FileName), m_logView, note));
    // The page as tall as its fields; the log takes the rest.
    side->setStretchFactor(0, 0);
    side->setStretchFactor(1, 1);
    return side;
}

QWidget *MainWindow::buildFeed()
{
    QSplitter *feed = new QSplitter(Qt::Vertical);
    feed->addWidget(box(QStringLiteral("Notifications, newest first"),
                                  listView(m_session->feed()->notifications())));
    feed->addWidget(box(QStringLiteral("Messages sent, newest first"),
                                  listView(m_session->feed()->messages())));
    feed->setStretchFactor(0, 3);
    feed->setStretchFactor(1, 1);
    return feed;
}

// Follows the end of the log, unless someone has scrolled back to read.
void MainWindow::showLog()
{
    const QScrollBar *bar = m_logView->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    m_logView->setPlainText(m_session->log().text());
    if (atEnd) {
        m_logView->moveCursor(QTextCursor::End);
        m_logView->ensureCursorVisible();
    }
}

} // namespace KelvoDesk
