// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <feed.h>

#include <QtTest/QtTest>

using KelvoDesk::Feed;
using KelvoSim::Event;

namespace {
// The fields stay an ordered list of pairs, so one event can carry the same key twice, as a row of
// otherEventsLeftOut does. The time has to be ISO 8601, for fromString gives an invalid QDateTime
// on anything else.
Event makeEvent(const QString &time, const QString &ev, const QList<QPair<QString, QVariant> > &fields)
{
    return Event{QDateTime::fromString(time, Qt::ISODate), ev, fields};
}

// Feed tests that need a notice for the user build it here, so the event name "notify" and the
// type "info_notify" are the same in each of them, and only the time and the text vary.
Event notification(const QString &time, const QString &text)
{
    return makeEvent(time, "notify", {{"type", "info_notify"}, {"title", "Bonavo Plugin"}, {"text", text}});
}
} // namespace

// What reached the user and the contacts, newest first.
class tst_Feed : public QObject
{
    Q_OBJECT

private slots:
    void notificationsNewestFirstWithTheirTime();
    void messagesNameTheRecipient_data();
    void messagesNameTheRecipient();
    void namesInNotificationsDrawnInTheirOwnDirection_data();
    void namesInNotificationsDrawnInTheirOwnDirection();
    void otherEventsLeftOut_data();
    void otherEventsLeftOut();
};

void tst_Feed::notificationsNewestFirstWithTheirTime()
{
    Feed feed;
    feed.take(notification("2026-12-20T08:00:10", "Ania ma za 14 dni urodziny !"));
    // The trailing space is part of the text and is expected back as it came: the feed must not
    // trim what it is given.
    feed.take(notification("2026-12-20T08:00:20", QString::fromUtf8("Celina ma dziś urodziny ! ")));

    // The order is the reverse of the two takes, so the text of 08:00:20 stands in row 0 and that
    // of 08:00:10 in row 1.
    QCOMPARE(Feed::texts(*feed.notifications(), Feed::NotificationText),
             (QStringList{QString::fromUtf8("Celina ma dziś urodziny ! "), "Ania ma za 14 dni urodziny !"}));
    QCOMPARE(Feed::texts(*feed.notifications(), Feed::NotificationTime),
             (QStringList{"2026-12-20 08:00:20", "2026-12-20 08:00:10"}));
    QCOMPARE(feed.messages()->rowCount(), 0);
}

// Both rows send to contact 3 and differ in the account alone. With a name the tooltip has two
// lines, the name and then the contact; without one the contact line stands by itself.
void tst_Feed::messagesNameTheRecipient_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("a contact of the host's") << "gg/1"
                                             << "Celina"
                                             << "Celina\ncontact 3 of account gg/1";
    QTest::newRow("a contact the host does not know") << "gg/2"
                                                      << "3"
                                                      << "contact 3 of account gg/2";
}

void tst_Feed::messagesNameTheRecipient()
{
    QFETCH(QString, account);
    QFETCH(QString, recipient);
    QFETCH(QString, toolTip);

    // The lookup answers with an empty string for a contact it does not know, and the feed then
    // shows the contact's id, "3". It checks the account too, so a feed that passed the wrong
    // account would lose the name in the gg/1 row.
    Feed feed([](const QString &account, const QString &contact) {
        return account == "gg/1" && contact == "3" ? QString("Celina") : QString();
    });
    // The fields text4 and text5 ride along to show that the message column takes its words from
    // "text" alone.
    feed.take(makeEvent("2026-12-20T08:00:20", "sendMessage",
                        {{"account", account}, {"to", "3"}, {"text", "Sto lat!"}, {"text4", "Kelvo"}, {"text5", ""}}));

    QCOMPARE(Feed::texts(*feed.messages(), Feed::MessageTime), QStringList{"2026-12-20 08:00:20"});
    // Feed::texts gives the name without the direction marks, while the item's own text holds
    // them: "Celina" is 6 characters here and 8 in the item.
    QCOMPARE(Feed::texts(*feed.messages(), Feed::MessageRecipient), QStringList{recipient});
    // Drawn in its own direction, the whole of it in the tooltip.
    QCOMPARE(feed.messages()->item(0, Feed::MessageRecipient)->text(), QChar(0x2068) + recipient + QChar(0x2069));
    QCOMPARE(feed.messages()->item(0, Feed::MessageRecipient)->toolTip(), toolTip);
    QCOMPARE(Feed::texts(*feed.messages(), Feed::MessageText), QStringList{"Sto lat!"});
    QCOMPARE(feed.notifications()->rowCount(), 0);
}

// U+202E, the right-to-left override, turns round whatever follows it until its run ends. Between
// U+2068 and U+2069 its effect stops at the end of the name, so the rest of the sentence keeps its
// direction. The rows put the name at either end of the text.
void tst_Feed::namesInNotificationsDrawnInTheirOwnDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    const QString name = QChar(0x202E) + QString("abc");
    const QString run = QChar(0x2068) + name + QChar(0x2069);
    const QString today = QString::fromUtf8(" ma dziś urodziny ! ");
    const QString sent = QString::fromUtf8("Wysłano życzenia do ");
    QTest::newRow("a name first") << name + today << run + today;
    QTest::newRow("a name last") << sent + name << sent + run;
    // The name finder of the test does not know "Ania", so the text has to come out with no marks
    // added.
    QTest::newRow("no name of a contact") << "Ania" + today << "Ania" + today;
}

void tst_Feed::namesInNotificationsDrawnInTheirOwnDirection()
{
    QFETCH(QString, text);
    QFETCH(QString, drawn);

    // This must be the same string as the name in the data function, or the finder below matches
    // no row and the first two rows fail.
    const QString name = QChar(0x202E) + QString("abc");
    // The first argument is an empty ContactNames, as no message is taken here; the second finds a
    // contact's name at the start or end of a notification and returns an empty string when there
    // is none.
    Feed feed(Feed::ContactNames(),
              [name](const QString &text) { return text.startsWith(name) || text.endsWith(name) ? name : QString(); });
    feed.take(notification("2026-12-20T08:00:10", text));
    QCOMPARE(feed.notifications()->item(0, Feed::NotificationText)->text(), drawn);
    // The marks are for drawing only: read back through Feed::texts, the notification equals the
    // text that came in.
    QCOMPARE(Feed::texts(*feed.notifications(), Feed::NotificationText), QStringList{text});
}

// The second column is the key under which the event carries its birthday text, so each kind of
// event is tried with words that look like a notification.
void tst_Feed::otherEventsLeftOut_data()
{
    QTest::addColumn<QString>("ev");
    QTest::addColumn<QString>("key");
    QTest::newRow("a mark on a name") << "rename"
                                      << "display";
    QTest::newRow("a group entry") << "addCustom"
                                   << "display";
    QTest::newRow("a host action with a text") << "action"
                                               << "text";
    QTest::newRow("a settings field") << "field"
                                      << "label";
}

void tst_Feed::otherEventsLeftOut()
{
    QFETCH(QString, ev);
    QFETCH(QString, key);

    Feed feed;
    // In the row whose key is "text" the event holds that key twice, with different values.
    // Neither may reach the user, since the event's name is not one the feed shows.
    feed.take(makeEvent("2026-12-20T08:00:10", ev, {{key, "Ania * urodziny za 14 dni"}, {"text", "not for the user"}}));
    QCOMPARE(feed.notifications()->rowCount(), 0);
    QCOMPARE(feed.messages()->rowCount(), 0);
}

QTEST_MAIN(tst_Feed)
#include "tst_feed.moc"
