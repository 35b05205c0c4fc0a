/*
 * Moves a session's simulated clock by handing play() real milliseconds, then compares how far
 * now() and ticks() got with the chosen speed. The calls themselves stand for elapsed time, so no
 * timer is waited for. The later tests cover the limits: what a single call may play, the stop at
 * the world's end, and a live session, where playing does not start.
 */
#include "deskfixture.h"

#include <player.h>

#include <QtTest/QtTest>

using KelvoDesk::Player;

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

void tst_Player::speeds_data()
{
    QTest::addColumn<Player::Speed>("speed");
    QTest::addColumn<int>("realSeconds");
    QTest::addColumn<qint64>("simulatedSeconds");
    QTest::newRow("real time") << Player::RealTime << 3 << qint64(3);
    QTest::newRow("a minute per second") << Player::MinutePerSecond << 2 << qint64(120);
    QTest::newRow("a day per ten seconds") << Player::DayPerTenSeconds << 10 << qint64(24 * 60 * 60);
}

void tst_Player::speeds()
{
    QFETCH(Player::Speed, speed);
    QFETCH(int, realSeconds);
    QFETCH(qint64, simulatedSeconds);

    DeskFixture desk;
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Player player(&desk.session());
    player.setSpeed(speed);
    for (int i = 0; i < realSeconds; ++i)
        player.play(1000);
    QCOMPARE(desk.session().world().start.secsTo(desk.session().now()), simulatedSeconds);
    // A tick covers ten simulated seconds and the division drops the rest: 3 seconds give 0 ticks,
    // 120 give 12, a day gives 8640.
    QCOMPARE(desk.session().ticks(), int(simulatedSeconds / 10));
}

void tst_Player::partsOfASecondAddUp()
{
    DeskFixture desk;
    Player player(&desk.session());
    player.setSpeed(Player::RealTime);
    // Nine calls make 900 ms, short of a second, so the clock must not move yet; the tenth
    // completes it only if the remainder is carried over.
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
    // At 8640 simulated seconds per real one, 60 seconds would cover six days; one second's worth
    // may pass.
    player.play(60 * 1000);
    QCOMPARE(desk.session().world().start.secsTo(desk.session().now()), qint64(8640));
}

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
    // One signal for the start, one for the stop, which carries false.
    QCOMPARE(playing.size(), 2);
    QCOMPARE(playing.at(1).at(0).toBool(), false);

    // A finished run cannot be set playing again.
    player.setPlaying(true);
    QVERIFY(!player.isPlaying());
}

void tst_Player::doesNotPlayLive()
{
    DeskFixture desk("{}", true);
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    Player player(&desk.session());
    player.setPlaying(true);
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(tst_Player)
#include "tst_player.moc"
