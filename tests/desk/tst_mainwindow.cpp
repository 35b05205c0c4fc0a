#include "deskfixture.h"
#include "usertexts.h"

#include <clockbar.h>
#include <mainwindow.h>
#include <settingspage.h>

#include <QtCore/QFile>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

using KelvoDesk::Feed;
using KelvoDesk::MainWindow;
using KelvoDesk::RosterModel;

namespace {
const QString group14 = UserTexts::group14();
const QString group7 = UserTexts::group7();
const QString groupToday = UserTexts::groupToday();
const QString mark14 = " * urodziny za 14 dni";
const QString mark7 = " * urodziny za 7 dni";
const QString todayMark = QString::fromUtf8(" * DZIŚ MA URODZINY");
const QString grzegorz = QString::fromUtf8("Grzegorz Brzęczyszczykiewicz");
const QString xmpp = "xmpp/ola@jabber.example";

QByteArray exampleWorld()
{
    QFile file(EXAMPLE_WORLD);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        desk.session().runUntil(at(time));
    }

    RosterModel &roster() { return *static_cast<RosterModel *>(window.rosterView()->model()); }
    QStringList names(const QString &parent) { return roster().names(roster().find(parent)); }
    QPushButton *button(const QString &name) { return window.findChild<QPushButton *>(name); }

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
        << QStringList{"Ania Kowalska", "Bartek", "Celinka" + todayMark, "Darek", "Ewa (siostrzenica)"}
        << xmppAsGiven << QStringList() << QStringList() << QStringList{"Celinka"};
    // Logged in again at nine; Ewa is younger than the world's minimum age.
    QTest::newRow("7 days ahead and a birthday, the last morning")
        << "2026-12-22T09:01:00"
        << QStringList{"Ania Kowalska", "Bartek", "Celinka", "Darek", "Ewa (siostrzenica)"}
        << QStringList{"Zosia Nowak" + mark7, grzegorz + todayMark, "Serwis", "Marta"} << QStringList()
        << QStringList{"Zosia Nowak"} << QStringList{grzegorz};
}

void tst_MainWindow::rosterDayByDay()
{
    QFETCH(QString, time);
    QFETCH(QStringList, gg);
    QFETCH(QStringList, xmpp);
    QFETCH(QStringList, in14);
    QFETCH(QStringList, in7);
    QFETCH(QStringList, today);

    ExampleDesk example(time);
    QVERIFY2(example.desk.isStarted(), qPrintable(example.desk.error()));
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
    QCOMPARE(Feed::texts(notifications, Feed::NotificationText),
             (QStringList{QString::fromUtf8("Wysłano życzenia do ") + grzegorz,
                          grzegorz + QString::fromUtf8(" ma dziś urodziny ! "),
                          "Zosia Nowak ma za 7 dni urodziny !",
                          QString::fromUtf8("Wysłano życzenia do Celinka"),
                          QString::fromUtf8("Celinka ma dziś urodziny ! "),
                          "Bartek ma za 7 dni urodziny !",
                          "Ania Kowalska ma za 14 dni urodziny !"}));
    QCOMPARE(Feed::texts(notifications, Feed::NotificationTime),
             (QStringList{"2026-12-22 09:00:10", "2026-12-22 09:00:10", "2026-12-22 09:00:00", "2026-12-21 00:00:00",
                          "2026-12-21 00:00:00", "2026-12-20 08:00:20", "2026-12-20 08:00:10"}));

    QStandardItemModel &messages = *example.desk.session().feed()->messages();
    QCOMPARE(Feed::texts(messages, Feed::MessageRecipient),
             (QStringList{"grzes@jabber.example", "5680"}));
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

    marks->click();
    example.button("nextTick")->click();
    QCOMPARE(example.window.clockBar()->timeText(), "Sun 2026-12-20 08:00:10");
    QCOMPARE(Feed::texts(*example.desk.session().feed()->notifications(), Feed::NotificationText),
             QStringList{"Ania Kowalska ma za 14 dni urodziny !"});
    QCOMPARE(example.names("gg/1234").first(), "Ania Kowalska");
    QCOMPARE(example.names(group14), QStringList{"Ania Kowalska"});

    marks->click();
    example.button("nextTick")->click();
    QCOMPARE(example.names("gg/1234").at(1), "Bartek" + mark7);
}

void tst_MainWindow::screenshot()
{
    ExampleDesk example("2026-12-22T09:01:00");
    example.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example.window));
    const QImage image = example.window.grab().toImage();
    QVERIFY(!image.isNull());

    // In the build folder; the README's picture is a copy of it.
    QVERIFY2(image.save(SCREENSHOT_PATH), SCREENSHOT_PATH);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
