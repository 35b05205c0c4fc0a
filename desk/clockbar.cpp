// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "clockbar.h"

#include "nametext.h"
#include "player.h"
#include "session.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace KelvoDesk {

namespace {

// The bar shows whole seconds, so one refresh a second is enough. Only a live session starts this
// timer.
const int WallClockMilliseconds = 1000;

// A line of text that gives way to the controls beside it: elided when the
// bar is narrow, whole in its tooltip.
class ElidedLabel : public QLabel
{
public:
    // QLabel would ask for the width of its whole text and so keep the window from shrinking. A
    // minimum width of 0 lets the layout squeeze the label, while the height stays that of a line.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Replaces QLabel's painting altogether, so the label's own alignment and rich text have no
    // effect here. The text is elided anew at each paint to fit the current width, and text()
    // keeps the whole string.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// Created without a parent; the layout it is added to hands it to the bar.
QFrame *separator()
{
    QFrame *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Builds the widgets row by row, then connects the session and fills in the texts. The session and
// the player are kept as plain pointers that later slots use, so both must stay valid as long as
// the bar can be refreshed or clicked.
ClockBar::ClockBar(Session *session, Player *player, QWidget *parent)
    : QWidget(parent), m_session(session), m_player(player)
{
    QVBoxLayout *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // The clock with its status, the player's controls, the host's: rows of
    // their own, so that the bar fits a small screen.
    QHBoxLayout *clockRow = new QHBoxLayout;
    QHBoxLayout *playRow = new QHBoxLayout;
    QHBoxLayout *hostRow = new QHBoxLayout;
    // The rows are attached before they are filled, so each widget added below becomes a child of
    // the bar at once.
    rows->addLayout(clockRow);
    rows->addLayout(playRow);
    rows->addLayout(hostRow);

    m_time = new QLabel;
    QFont big = m_time->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_time->setFont(big);
    m_time->setObjectName(QStringLiteral("time"));
    // Room for any date and time, so that the bar never cuts it and does
    // not move as the text changes.
    m_time->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("Www 0000-00-00 00:00:00")));
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    clockRow->addWidget(m_time);

    m_status = new ElidedLabel;
    m_status->setObjectName(QStringLiteral("status"));
    // The stretch gives the status whatever width the clock leaves over.
    clockRow->addWidget(m_status, 1);

    QPushButton *play = addButton(playRow, QStringLiteral("play"), QStringLiteral("Play"),
                                  QStringLiteral("Run the simulated clock at the chosen speed"));
    play->setCheckable(true);
    // m_steppers holds the controls that move the simulated clock; refresh() disables them in a
    // live session. m_hostControls, filled further down, stay usable there while the session runs.
    m_steppers.append(play);
    connect(play, &QPushButton::toggled, player, &Player::setPlaying);
    // The player can also change state without a click. The blocker keeps setChecked from emitting
    // toggled, which would send the change back into setPlaying.
    connect(player, &Player::playingChanged, play, [play](bool playing) {
        const QSignalBlocker blocker(play);
        play->setChecked(playing);
        play->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    });

    QComboBox *speed = new QComboBox;
    speed->setObjectName(QStringLiteral("speed"));
    speed->addItems(Player::speedNames());
    // Set before the connection below: a change of index now would otherwise call refresh() while
    // m_speedHint does not exist yet.
    speed->setCurrentIndex(player->speed());
    connect(speed, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The cast relies on speedNames() listing the speeds in the order of the enum's values,
        // counted from 0.
        m_player->setSpeed(static_cast<Player::Speed>(index));
        // The hint depends on the chosen speed, so it is brought up to date here.
        refresh();
    });
    playRow->addWidget(speed);
    m_steppers.append(speed);

    QPushButton *nextTick = addButton(playRow, QStringLiteral("nextTick"), QStringLiteral("Next tick"),
                                      QStringLiteral("To the plugin's next timer tick, ten simulated seconds on"));
    connect(nextTick, &QPushButton::clicked, session, &Session::nextTick);
    QPushButton *nextDay = addButton(playRow, QStringLiteral("nextDay"), QStringLiteral("Next day"),
                                     QStringLiteral("To the same time on the next date, every tick between delivered"));
    connect(nextDay, &QPushButton::clicked, session, &Session::nextDay);
    m_steppers << nextTick << nextDay;
    // Beside the controls it names: at the default speed a world's quiet
    // hours take minutes, and a new user would think nothing happens.
    m_speedHint = new ElidedLabel;
    m_speedHint->setObjectName(QStringLiteral("speedHint"));
    playRow->addWidget(m_speedHint, 1);

    hostRow->addWidget(new QLabel(QStringLiteral("Host:")));
    addActionButton(hostRow, KelvoSim::Action::Load, QStringLiteral("The host calls loadPlugin"));
    addActionButton(hostRow, KelvoSim::Action::Unload, QStringLiteral("The host calls unloadPlugin"));
    addActionButton(hostRow, KelvoSim::Action::Quit,
                    QStringLiteral("The host core emits \"app_quitting\" (the window stays)"));
    hostRow->addWidget(separator());
    // Filled once, from the accounts the world has now. Each item shows the name passed through
    // isolatedName and carries the plain id as its data, which applyAction() reads back.
    m_accounts = new QComboBox;
    m_accounts->setObjectName(QStringLiteral("account"));
    // As wide as a usual account's id, whatever the world's longest.
    m_accounts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_accounts->setMinimumContentsLength(14);
    for (const KelvoSim::Account &account : session->world().accounts)
        m_accounts->addItem(isolatedName(account.id), account.id);
    hostRow->addWidget(m_accounts);
    m_hostControls.append(m_accounts);
    addActionButton(hostRow, KelvoSim::Action::Login,
                    QStringLiteral("Log the account in; its protocol emits \"account_logged_in\""));
    addActionButton(hostRow, KelvoSim::Action::Logout, QStringLiteral("Log the account out"));
    hostRow->addStretch();

    connect(session, &Session::changed, this, &ClockBar::refresh);
    if (session->isLive()) {
        // The system clock advances by itself, so a live bar cannot rely on the session's changed
        // signal alone to keep the time current.
        connect(&m_wallClock, &QTimer::timeout, this, &ClockBar::refresh);
        m_wallClock.start(WallClockMilliseconds);
    }
    // Comes last because refresh() writes to the labels and goes through both control lists built
    // above.
    refresh();
}

QString ClockBar::timeText() const
{
    return m_time->text();
}

// The whole status, even when the label paints it elided.
QString ClockBar::statusText() const
{
    return m_status->text();
}

QPushButton *ClockBar::addButton(QBoxLayout *row, const QString &name, const QString &text, const QString &toolTip)
{
    QPushButton *button = new QPushButton(text);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    row->addWidget(button);
    return button;
}

// The action's name serves as both caption and object name. The lambda copies kind, since the
// parameter is gone by the time of a click.
void ClockBar::addActionButton(QBoxLayout *row, KelvoSim::Action::Kind kind, const QString &toolTip)
{
    const QString name = KelvoSim::actionName(kind);
    QPushButton *button = addButton(row, name, name, toolTip);
    connect(button, &QPushButton::clicked, this, [this, kind]() { applyAction(kind); });
    m_hostControls.append(button);
}

// Stamps the action with the session's current time. Only Login and Logout carry an account; with
// no accounts to choose from, the id is an empty string.
void ClockBar::applyAction(KelvoSim::Action::Kind kind)
{
    KelvoSim::Action action;
    action.kind = kind;
    action.at = m_session->now();
    if (kind == KelvoSim::Action::Login || kind == KelvoSim::Action::Logout)
        action.account = m_accounts->currentData().toString();
    m_session->apply(action);
}

// Works everything out afresh from the session and the player, so it may be called at any time
// after construction and repeated calls do no harm.
void ClockBar::refresh()
{
    const QDateTime now = m_session->now();
    // The C locale keeps the day's name a three-letter English one, whatever the user's locale,
    // which is what the label's minimum width was measured for.
    m_time->setText(QLocale::c().toString(now.date(), QStringLiteral("ddd yyyy-MM-dd")) + QLatin1Char(' ')
                    + now.toString(QStringLiteral("HH:mm:ss")));

    const bool running = m_session->isRunning();
    for (QWidget *control : m_hostControls)
        control->setEnabled(running);
    // A live session follows the system clock, so there is nothing to play or step.
    for (QWidget *stepper : m_steppers)
        stepper->setEnabled(running && !m_session->isLive());

    QString status;
    if (m_session->isLive())
        status = running ? QStringLiteral("live: the system clock, the plugin's own ten-second timer")
                         : QStringLiteral("the plugin library is unloaded");
    else if (!running)
        status = QStringLiteral("the world is over: the plugin library is unloaded");
    else {
        // The two-argument arg() fills %2 and %3 in one pass. KelvoSim:: is needed because a plain
        // timeText would find this class's own method, which takes no arguments.
        status = QStringLiteral("%1 ticks, the next at %2; the world ends %3")
                     .arg(m_session->ticks())
                     .arg(m_session->nextTickTime().toString(QStringLiteral("HH:mm:ss")),
                          KelvoSim::timeText(m_session->world().end));
        if (m_session->quietTicksSkipped())
            status += QStringLiteral("; at this speed the ticks that change nothing are left out (%1 so far), "
                                     "and the log has no lines of theirs")
                          .arg(m_session->skippedTicks());
    }
    m_status->setText(status);
    m_status->setToolTip(status);

    // Empty in a live or ended session, which clears any earlier hint along with its tooltip.
    const QString hint = running && !m_session->isLive() ? speedHint(m_player->speed()) : QString();
    m_speedHint->setText(hint);
    m_speedHint->setToolTip(hint);
}

QString ClockBar::speedHint(Player::Speed speed)
{
    // The real seconds one simulated day takes, in whole numbers; the factor must not be 0. A
    // factor of 1 gives 86400, "a whole day"; 100 gives 864, shown as 14 minutes; 8640 gives 10
    // and so no hint.
    const qint64 realSeconds = 24 * 60 * 60 / Player::factor(speed);
    if (realSeconds <= 60)
        return QString();
    const QString day = realSeconds >= 24 * 60 * 60 ? QStringLiteral("a whole day")
                                                    : QStringLiteral("%1 minutes").arg(realSeconds / 60);
    // The recommended speed's name is looked up in the list that fills the speed box, so the hint
    // quotes the entry exactly as the user sees it.
    return QStringLiteral("A day takes %1 at this speed: choose \"%2\" or press Next day")
        .arg(day, Player::speedNames().at(Player::DayPerTenSeconds));
}

} // namespace KelvoDesk
