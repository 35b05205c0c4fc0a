// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"

#include <player.h>

#include <QtTest/QtTest>

using KelvoDesk::Player;

// QTest keeps the cells of a data table as QVariants, so the enum has to be known as a metatype
// before addColumn and QFETCH can carry it. The macro has to stand outside any namespace or
// function.
Q_DECLARE_METATYPE(Player::Speed)

// The simulated clock played forward at the chosen speed.
class tst_Player : public QObject
{
    Q_OBJECT

private slots:
    void speeds_data();
    void speeds();
    void partsOfASecondAddUp();
    void aLateStepPlaysAtMostASecond();
    void stopsAtTheWorldsEnd();
    void doesNotPlayLive();
};

// Each row gives the real seconds to play and the simulated seconds they must yield: at a minute
// per second, 2 become 120; at a day per ten seconds, 10 become 86400.
void tst_Player::speeds_data()
{
    QTest::addColumn<Player::Speed>("speed");
    QTest::addColumn<int>("realSeconds");
    QTest::addColumn<qint64>("simulatedSeconds");
    QTest::addColumn<bool>("skipping"); // the quiet ticks
    QTest::newRow("real time") << Player::RealTime << 3 << qint64(3) << false;
    QTest::newRow("a minute per second") << Player::MinutePerSecond << 2 << qint64(120) << false;
    QTest::newRow("a day per ten seconds") << Player::DayPerTenSeconds << 10 << qint64(24 * 60 * 60) << true;
}

void tst_Player::speeds()
{
    QFETCH(Player::Speed, speed);
    QFETCH(int, realSeconds);
    QFETCH(qint64, simulatedSeconds);
    QFETCH(bool, skipping);

    DeskFixture desk;
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Player player(&desk.session());
    player.setSpeed(speed);
    // setSpeed() also decides whether the session leaves out quiet ticks; of the speeds tried
    // here, the fastest one does.
    QCOMPARE(desk.session().quietTicksSkipped(), skipping);
    for (int i = 0; i < realSeconds; ++i)
        player.play(1000);
    QCOMPARE(desk.session().world().start.secsTo(desk.session().now()), simulatedSeconds);
    // An empty roster: after the first tick of each date nothing changes.
    const qint64 ticks = simulatedSeconds / 10;
    // A tick spans ten simulated seconds. The division drops the rest, so 3 seconds expect no
    // tick, 120 expect 12 and 86400 expect 8640, run and skipped ones together.
    QCOMPARE(desk.session().ticks() + desk.session().skippedTicks(), ticks);
    QVERIFY(skipping ? desk.session().ticks() <= 3 : desk.session().ticks() == ticks);

    // Back to a slower speed, every tick again.
    player.setSpeed(Player::RealTime);
    QVERIFY(!desk.session().quietTicksSkipped());
    const int before = desk.session().ticks();
    const qint64 skipped = desk.session().skippedTicks();
    for (int i = 0; i < 10; ++i)
        player.play(1000);
    // Ten seconds hold exactly one tick wherever they begin: going on from 3 seconds, the clock
    // passes 10 once on its way to 13.
    QCOMPARE(desk.session().ticks(), before + 1);
    QCOMPARE(desk.session().skippedTicks(), skipped);
}

// The clock moves in whole seconds, so the player has to carry the remainder between calls: nine
// steps of 100 ms leave now() at the start, and the tenth completes the second.
void tst_Player::partsOfASecondAddUp()
{
    DeskFixture desk;
    Player player(&desk.session());
    player.setSpeed(Player::RealTime);
    for (int i = 0; i < 9; ++i)
        player.play(100);
    QCOMPARE(desk.session().now(), desk.session().world().start);
    player.play(100);
    QCOMPARE(desk.session().world().start.secsTo(desk.session().now()), qint64(1));
}

void tst_Player::aLateStepPlaysAtMostASecond()
{
    DeskFixture desk;
    Player player(&desk.session());
    player.setSpeed(Player::DayPerTenSeconds);
    player.play(60 * 1000);
    // A step of 60000 ms counts as 1000 ms. At this speed one real second is 86400 / 10 = 8640
    // simulated ones; uncapped, the step would ask for 518400, far past the end of a two-day
    // world.
    QCOMPARE(desk.session().world().start.secsTo(desk.session().now()), qint64(8640));
}

// Two days are 172800 seconds, and 172800 / 8640 makes twenty steps. Reaching the end stops the
// player by itself, without a call to setPlaying(false).
void tst_Player::stopsAtTheWorldsEnd()
{
    DeskFixture desk;
    Player player(&desk.session());
    QSignalSpy playing(&player, &Player::playingChanged);
    player.setSpeed(Player::DayPerTenSeconds);
    player.setPlaying(true);
    QVERIFY(player.isPlaying());

    // The world lasts two days: twenty seconds of play.
    for (int i = 0; i < 20 && desk.session().isRunning(); ++i)
        player.play(1000);
    QCOMPARE(desk.session().now(), desk.session().world().end);
    QVERIFY(!desk.session().isRunning());
    QVERIFY(!player.isPlaying());
    // One signal for the start and one for the stop at the end; the second one carries false.
    QCOMPARE(playing.size(), 2);
    QCOMPARE(playing.at(1).at(0).toBool(), false);

    // Once the run is over, asking to play again has no effect.
    player.setPlaying(true);
    QVERIFY(!player.isPlaying());
}

void tst_Player::doesNotPlayLive()
{
    DeskFixture desk("{}", true);
    // Checked first, so that the refusal below comes from the live mode and not from a session
    // that failed to start.
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Player player(&desk.session());
    player.setPlaying(true);
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(tst_Player)
#include "tst_player.moc"
