// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"
#include "usertexts.h"

#include <clockbar.h>
#include <mainwindow.h>
#include <player.h>
#include <settingspage.h>
#include <upcoming.h>

#include <logview.h>

#include <QtCore/QFile>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

using KelvoDesk::Feed;
using KelvoDesk::MainWindow;
using KelvoDesk::RosterModel;

namespace {
const QString group14 = UserTexts::group14();
const QString group7 = UserTexts::group7();
const QString groupToday = UserTexts::groupToday();
// The marks follow the name in the account's own list; inside the birthday groups the same contact
// is listed without one.
const QString mark14 = " * urodziny za 14 dni";
const QString mark7 = " * urodziny za 7 dni";
const QString todayMark = QString::fromUtf8(" * DZIŚ MA URODZINY");
const QString grzegorz = QString::fromUtf8("Grzegorz Brzęczyszczykiewicz");
const QString xmpp = "xmpp/ola@jabber.example";

QByteArray exampleWorld()
{
    // A file that can't be opened gives empty bytes and no failure here; rosterDayByDay() asks the
    // desk whether it started before it compares anything.
    QFile file(EXAMPLE_WORLD);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a user works with, as opposed to what frames and arranges it.
bool isControl(QWidget *widget)
{
    // A kind of control not listed here is passed over by everyControlReachable() without a word,
    // so a new kind used in the window has to be added.
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
           || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)
           || qobject_cast<QPlainTextEdit *>(widget);
}

// What of a control can be hidden: a view's contents lie in its viewport.
QWidget *faceOf(QWidget *control)
{
    // The viewport leaves out the frame and scroll bars, and as it lies over the area, the area's
    // own visible region would not show its contents to be in view.
    QAbstractScrollArea *area = qobject_cast<QAbstractScrollArea *>(control);
    return area ? area->viewport() : control;
}

QScrollArea *scrollerOf(QWidget *widget)
{
    // The nearest scroll area decides. Its own scroll bars are its children too but not part of
    // the page it scrolls, so they get null and must be visible without scrolling.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (QScrollArea *area = qobject_cast<QScrollArea *>(parent))
            return area->widget() && area->widget()->isAncestorOf(widget) ? area : nullptr;
    }
    return nullptr;
}

QDateTime at(const QString &time)
{
    return QDateTime::fromString(time, Qt::ISODate);
}

// The example world's window, run to time.
struct ExampleDesk
{
    explicit ExampleDesk(const QString &time) : desk(exampleWorld()), window(&desk.session(), "birthdays.json")
    {
        // Run only once the window is attached, so that the window goes through each change on the
        // way, such as groups being added, and is not just opened on the final state.
        desk.session().runUntil(at(time));
    }

    // The cast is unchecked: the view must show the RosterModel directly, with no proxy model
    // between them.
    RosterModel &roster() { return *static_cast<RosterModel *>(window.rosterView()->model()); }
    QStringList names(const QString &parent) { return roster().names(roster().find(parent)); }
    // Null when no button has that name, and the callers use the result at once.
    QPushButton *button(const QString &name) { return window.findChild<QPushButton *>(name); }

    // Declared before the window because the window is given a pointer to its session: the desk is
    // built first and destroyed last.
    DeskFixture desk;
    MainWindow window;
};
} // namespace

// The example world in the window: the roster as the plugin leaves it day
// by day, what reached the user, a setting changed on the page, and a
// picture of it all.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void rosterDayByDay_data();
    void rosterDayByDay();
    void notificationsNewestFirst();
    void settingChangedOnThePage();
    void opensWithinTheScreen();
    void everyControlReachable_data();
    void everyControlReachable();
    void logFollowsTheEnd();
    void upcomingTimesAreNotCut_data();
    void upcomingTimesAreNotCut();
    void saysHowToGoFaster_data();
    void saysHowToGoFaster();
    void screenshot();
};

void tst_MainWindow::rosterDayByDay_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("gg");
    QTest::addColumn<QStringList>("xmpp");
    QTest::addColumn<QStringList>("in14");
    QTest::addColumn<QStringList>("in7");
    QTest::addColumn<QStringList>("today");

    const QStringList xmppAsGiven{"Zosia Nowak", grzegorz, "Serwis", "Marta"};
    QTest::newRow("14 and 7 days ahead, the first morning")
        << "2026-12-20T08:01:00"
        << QStringList{"Ania Kowalska" + mark14, "Bartek" + mark7, "Celina", "Darek", "Ewa (siostrzenica)"}
        << xmppAsGiven << QStringList{"Ania Kowalska"} << QStringList{"Bartek"} << QStringList();
    // The host renamed Celina at noon; at midnight the marks went, and her day came.
    QTest::newRow("a birthday from midnight")
        << "2026-12-21T00:01:00"
        << QStringList{"Ania Kowalska", "Bartek", "Celinka" + todayMark, "Darek", "Ewa (siostrzenica)"} << xmppAsGiven
        << QStringList() << QStringList() << QStringList{"Celinka"};
    // Logged in again at nine; Ewa is younger than the world's minimum age.
    QTest::newRow("7 days ahead and a birthday, the last morning")
        << "2026-12-22T09:01:00" << QStringList{"Ania Kowalska", "Bartek", "Celinka", "Darek", "Ewa (siostrzenica)"}
        << QStringList{"Zosia Nowak" + mark7, grzegorz + todayMark, "Serwis", "Marta"} << QStringList()
        << QStringList{"Zosia Nowak"} << QStringList{grzegorz};
}

void tst_MainWindow::rosterDayByDay()
{
    QFETCH(QString, time);
    QFETCH(QStringList, gg);
    // This local hides the account constant of the same name, hence ::xmpp below.
    QFETCH(QStringList, xmpp);
    QFETCH(QStringList, in14);
    QFETCH(QStringList, in7);
    QFETCH(QStringList, today);

    ExampleDesk example(time);
    QVERIFY2(example.desk.isStarted(), qPrintable(example.desk.error()));
    // The groups are expected at each of the times, even those whose list of contacts is empty.
    QCOMPARE(example.roster().names(), (QStringList{"gg/1234", ::xmpp, group14, group7, groupToday}));
    QCOMPARE(example.names("gg/1234"), gg);
    QCOMPARE(example.names(::xmpp), xmpp);
    QCOMPARE(example.names(group14), in14);
    QCOMPARE(example.names(group7), in7);
    QCOMPARE(example.names(groupToday), today);
    // Every branch open, the groups the plugin added on the way included.
    for (int row = 0; row < example.roster().rowCount(); ++row)
        QVERIFY(example.window.rosterView()->isExpanded(example.roster().index(row, 0)));
}

void tst_MainWindow::notificationsNewestFirst()
{
    ExampleDesk example("2026-12-22T09:01:00");
    QStandardItemModel &notifications = *example.desk.session().feed()->notifications();
    QCOMPARE(
        Feed::texts(notifications, Feed::NotificationText),
        (QStringList{QString::fromUtf8("Wysłano życzenia do ") + grzegorz,
                     grzegorz + QString::fromUtf8(" ma dziś urodziny ! "), "Zosia Nowak ma za 7 dni urodziny !",
                     QString::fromUtf8("Wysłano życzenia do Celinka"), QString::fromUtf8("Celinka ma dziś urodziny ! "),
                     "Bartek ma za 7 dni urodziny !", "Ania Kowalska ma za 14 dni urodziny !"}));
    QCOMPARE(Feed::texts(notifications, Feed::NotificationTime),
             (QStringList{"2026-12-22 09:00:10", "2026-12-22 09:00:10", "2026-12-22 09:00:00", "2026-12-21 00:00:00",
                          "2026-12-21 00:00:00", "2026-12-20 08:00:20", "2026-12-20 08:00:10"}));

    QStandardItemModel &messages = *example.desk.session().feed()->messages();
    // Celina by the name the host gave her at noon on the first day.
    QCOMPARE(Feed::texts(messages, Feed::MessageRecipient), (QStringList{grzegorz, "Celinka"}));
    QCOMPARE(messages.item(1, Feed::MessageRecipient)->toolTip(), "Celinka\ncontact 5680 of account gg/1234");
    QCOMPARE(Feed::texts(messages, Feed::MessageText),
             (QStringList{"Wszystkiego najlepszego, sto lat!", "Wszystkiego najlepszego, sto lat!"}));
}

void tst_MainWindow::settingChangedOnThePage()
{
    // Loaded, and the first tick still to come.
    ExampleDesk example("2026-12-20T08:00:05");
    QCOMPARE(example.window.clockBar()->timeText(), "Sun 2026-12-20 08:00:05");
    QCheckBox *marks = example.window.settingsPage()->checkBox("chkb_bday");
    QVERIFY(marks->isChecked());

    // Switches the marks off before the first tick. That tick must still notify about Ania and put
    // her in the 14-day group, and leave only her name in the account unmarked.
    marks->click();
    example.button("nextTick")->click();
    QCOMPARE(example.window.clockBar()->timeText(), "Sun 2026-12-20 08:00:10");
    QCOMPARE(Feed::texts(*example.desk.session().feed()->notifications(), Feed::NotificationText),
             QStringList{"Ania Kowalska ma za 14 dni urodziny !"});
    QCOMPARE(example.names("gg/1234").first(), "Ania Kowalska");
    QCOMPARE(example.names(group14), QStringList{"Ania Kowalska"});

    // Switched on again, the setting has to count from the next tick, which comes to Bartek,
    // second in the account's list.
    marks->click();
    example.button("nextTick")->click();
    QCOMPARE(example.names("gg/1234").at(1), "Bartek" + mark7);
}

void tst_MainWindow::opensWithinTheScreen()
{
    // No resize here, unlike in the other layout tests: the size and place the window picks for
    // itself are what is checked.
    ExampleDesk example("2026-12-20T08:00:05");
    example.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example.window));
    const QRect available = example.window.screen()->availableGeometry();
    // The frame's geometry includes the title bar and borders, which have to fit the screen along
    // with the contents.
    QVERIFY2(available.contains(example.window.frameGeometry()),
             qPrintable(QString("%1x%2 at %3,%4")
                            .arg(example.window.frameGeometry().width())
                            .arg(example.window.frameGeometry().height())
                            .arg(example.window.frameGeometry().x())
                            .arg(example.window.frameGeometry().y())));
}

void tst_MainWindow::everyControlReachable_data()
{
    QTest::addColumn<QSize>("size"); // empty: the window's smallest
    // Less a window manager's title bar and borders.
    QTest::newRow("a 1366x768 screen") << QSize(1350, 720);
    // Both screens lose 16 pixels of width and 48 of height: 1024 - 16 = 1008 and 600 - 48 = 552.
    QTest::newRow("a 1024x600 screen") << QSize(1008, 552);
    QTest::newRow("as small as the window goes") << QSize();
}

void tst_MainWindow::everyControlReachable()
{
    QFETCH(QSize, size);

    ExampleDesk example("2026-12-22T09:01:00");
    MainWindow &window = example.window;
    if (size.isEmpty())
        size = window.minimumSizeHint();
    QVERIFY2(
        size.expandedTo(window.minimumSizeHint()) == size,
        qPrintable(
            QString("at least %1x%2").arg(window.minimumSizeHint().width()).arg(window.minimumSizeHint().height())));
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), size);

    int controls = 0;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!isControl(widget) || !widget->isVisibleTo(&window))
            continue;
        ++controls;
        // What a page's scroll bars bring into view counts as reachable.
        if (QScrollArea *area = scrollerOf(widget)) {
            const QPoint corner = widget->mapTo(area->widget(), QPoint(0, 0));
            area->ensureVisible(corner.x(), corner.y() + widget->height() / 2, 0, widget->height() / 2);
        }
        const QRegion visible = faceOf(widget)->visibleRegion();
        const QString name = widget->metaObject()->className() + QString(" ") + widget->objectName();
        QVERIFY2(visible.contains(QPoint(2, 2)), qPrintable(name + ": its corner is hidden"));
        if (!scrollerOf(widget))
            QVERIFY2(visible == QRegion(faceOf(widget)->rect()), qPrintable(name + ": partly hidden"));
        QVERIFY2(widget->width() >= qMin(widget->minimumSizeHint().width(), 24), qPrintable(name + ": squeezed"));
    }
    QVERIFY2(controls > 20, qPrintable(QString::number(controls)));

    const QLabel *time = window.clockBar()->findChild<QLabel *>("time");
    QCOMPARE(time->text(), "Tue 2026-12-22 09:01:00");
    const int needed = time->fontMetrics().horizontalAdvance(time->text());
    QVERIFY2(time->contentsRect().width() >= needed,
             qPrintable(QString("%1 pixels for %2").arg(time->contentsRect().width()).arg(needed)));
    QCOMPARE(time->visibleRegion(), QRegion(time->rect()));
}

void tst_MainWindow::upcomingTimesAreNotCut_data()
{
    QTest::addColumn<QString>("family"); // empty: the application's
    QTest::addColumn<int>("points");
    QTest::newRow("the application's font") << QString() << 0;
    QTest::newRow("small") << "DejaVu Sans" << 7;
    QTest::newRow("condensed") << "DejaVu Sans Condensed" << 9;
    QTest::newRow("fixed width") << "DejaVu Sans Mono" << 10;
    QTest::newRow("large") << "DejaVu Serif" << 20;
}

// The times of the Upcoming pane sit one level in, after the tree's
// indentation; a whole one shows, in any font, however narrow the window.
void tst_MainWindow::upcomingTimesAreNotCut()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont original = QApplication::font();
    if (!family.isEmpty())
        QApplication::setFont(QFont(family, points));
    const auto restore = qScopeGuard([&original]() { QApplication::setFont(original); });
    ExampleDesk example("2026-12-20T08:00:05");
    MainWindow &window = example.window;
    window.resize(window.minimumSizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    KelvoDesk::Upcoming *upcoming = window.upcoming();
    QSignalSpy ready(upcoming, &KelvoDesk::Upcoming::forecastReady);
    QVERIFY(ready.wait(60000));
    QStandardItemModel *model = upcoming->model();
    QVERIFY(model->item(0)->rowCount() > 0);
    const QModelIndex time = model->item(0)->child(0, KelvoDesk::Upcoming::TimeColumn)->index();
    QCOMPARE(time.data().toString(), QString("08:00:10"));
    QTreeView *view = window.upcomingView();
    // As the item view's style draws a cell's text: inside a margin on
    // either side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = view->visualRect(time).width() - 2 * margin;
    for (const QString &text : {QString("00:00:10"), QString("08:00:10"), QString("23:59:50")}) {
        QVERIFY2(view->fontMetrics().elidedText(text, Qt::ElideRight, room) == text,
                 qPrintable(QString("%1 pixels for %2, %3 wide")
                                .arg(room)
                                .arg(text)
                                .arg(view->fontMetrics().horizontalAdvance(text))));
    }
}

void tst_MainWindow::logFollowsTheEnd()
{
    ExampleDesk example("2026-12-20T08:00:05");
    example.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example.window));
    for (int tick = 0; tick < 20; ++tick)
        example.button("nextTick")->click();

    const QScrollBar *bar = example.window.logView()->verticalScrollBar();
    // The log must be longer than the pane, or value and maximum would both be 0 and the next
    // check would prove nothing.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(example.window.logView()->toPlainText(), example.desk.session().log().text());
}

void tst_MainWindow::saysHowToGoFaster_data()
{
    QTest::addColumn<int>("speed"); // -1: the speed the window starts at
    // A day has 1440 minutes; at a minute per second it takes 1440 seconds, the 24 minutes of the
    // first hint.
    QTest::addColumn<QString>("hint");
    // After its first reminders the example is quiet for hours: minutes of
    // a user's time at the speed the window starts at.
    QTest::newRow("as the window starts: a minute per second")
        << -1 << "A day takes 24 minutes at this speed: choose \"a day per ten seconds\" or press Next day";
    QTest::newRow("real time") << int(KelvoDesk::Player::RealTime)
                               << "A day takes a whole day at this speed: choose \"a day per ten seconds\" or press "
                                  "Next day";
    QTest::newRow("a day per ten seconds, nothing to say") << int(KelvoDesk::Player::DayPerTenSeconds) << QString();
}

void tst_MainWindow::saysHowToGoFaster()
{
    QFETCH(int, speed);
    QFETCH(QString, hint);

    ExampleDesk example("2026-12-20T08:00:20");
    example.window.resize(1350, 720);
    example.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example.window));
    if (speed >= 0)
        example.window.clockBar()->findChild<QComboBox *>("speed")->setCurrentIndex(speed);
    // Beside the speed and Next day, whole on a 1366x768 screen.
    const QLabel *label = example.window.clockBar()->findChild<QLabel *>("speedHint");
    QCOMPARE(label->text(), hint);
    QVERIFY(label->isVisible());
    const int room = label->contentsRect().width();
    QVERIFY2(room >= label->fontMetrics().horizontalAdvance(hint), qPrintable(QString("%1 pixels").arg(room)));

    // What it points to: the next day's birthday at once.
    example.button("nextDay")->click();
    QCOMPARE(example.window.clockBar()->timeText(), "Mon 2026-12-21 08:00:20");
    QVERIFY(Feed::texts(*example.desk.session().feed()->notifications(), Feed::NotificationText)
                .contains(QString::fromUtf8("Celinka ma dziś urodziny ! ")));
    // At the fastest speed the ticks that change nothing are left out, and
    // the status says so, with how many.
    const QString status = example.window.clockBar()->statusText();
    const bool skipping = speed == KelvoDesk::Player::DayPerTenSeconds;
    const QString said = QStringLiteral("; at this speed the ticks that change nothing are left out (%1 so far), and "
                                        "the log has no lines of theirs")
                             .arg(example.desk.session().skippedTicks());
    QVERIFY2(status.endsWith(said) == skipping, qPrintable(status));
    QCOMPARE(example.desk.session().skippedTicks() > 8000, skipping);
}

void tst_MainWindow::screenshot()
{
    ExampleDesk example("2026-12-22T09:01:00");
    // As on a 1366x768 screen; the offscreen one is smaller.
    example.window.resize(1350, 720);
    example.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example.window));
    // With the days ahead in their pane.
    QSignalSpy ready(example.window.upcoming(), &KelvoDesk::Upcoming::forecastReady);
    // wait() counts only a signal that comes while it waits, and gives up with false after a
    // minute.
    QVERIFY(ready.wait(60000));
    // The pane's heading has a new length to lay out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // grab() paints the window into a pixmap, so the picture has its full size even where the
    // screen is smaller.
    const QImage image = example.window.grab().toImage();
    QVERIFY(!image.isNull());

    // Into the build folder only when the desk-screenshot target asks (the
    // picture in docs/ is a copy of it); a plain run leaves nothing there.
    QTemporaryDir dir;
    // The variable holds the path of the picture itself. Without it the file goes to the temporary
    // folder, which is removed with its contents when the test returns.
    const QString path = qEnvironmentVariableIsSet("KELVO_DESK_SCREENSHOT")
                             ? qEnvironmentVariable("KELVO_DESK_SCREENSHOT")
                             : dir.filePath(QStringLiteral("kelvo-desk.png"));
    // The image format follows from the path's suffix, so a path with none, or with one Qt can't
    // write, fails here.
    QVERIFY2(image.save(path), qPrintable(path));
}

// With QtWidgets in use this makes a QApplication, which must exist before any widget is built.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
