// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"

#include <kelvoarg.h>
#include <kelvoroster.h>

#include <nametext.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QFont>
#include <QtGui/QTextLayout>
#include <QtTest/QtTest>

using KelvoDesk::RosterModel;

namespace {
// These are the plugin's own group names. The tests look rows up by them, so they must match
// letter for letter, and fromUtf8 keeps the Polish letters whole.
const QString group14 = QString::fromUtf8("Kontakty mające urodziny za 14 dni");
const QString group7 = QString::fromUtf8("Kontakty mające urodziny za 7 dni");
const QString groupToday = QString::fromUtf8("Kontakty mające urodziny dziś");
// The leading space belongs to the mark: the plugin's name for a contact is the plain name with
// this text directly after it.
const QString todayMark = QString::fromUtf8(" * DZIŚ MA URODZINY");

// Ania's birthday is the world's first day.
const QByteArray aniaToday = R"([{"id": "1", "display": "Ania", "birthday": "1990-12-20"}])";

// The text carries no offset, so Qt reads it as local time. Text that is not an ISO date gives an
// invalid QDateTime rather than an error.
QDateTime at(const char *time)
{
    return QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate);
}

// A row without a font of its own gives an empty variant, which turns into a default QFont and so
// counts as not bold.
bool isBold(const QModelIndex &index)
{
    return index.data(Qt::FontRole).value<QFont>().bold();
}

// U+2068 opens a run whose direction is taken from its own first strong character, and U+2069
// closes it. Text after the pop is laid out as if the run were one neutral character.
const QString isolate(QChar(0x2068));
const QString pop(QChar(0x2069));

// Whether the characters of part, where text holds it, are laid out one
// after another from left to right in a left-to-right line.
bool readsLeftToRight(const QString &text, const QString &part)
{
    // The last match is taken because the plugin's mark stands at the end; the same words inside
    // the name itself would not be measured.
    const int start = text.lastIndexOf(part);
    if (start < 0)
        return false;
    QTextLayout layout(text);
    QTextOption option;
    // The direction is fixed here so that it does not depend on the text, which may begin with
    // right-to-left characters.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // Neighbouring cursor positions are compared, so a part of n characters needs n - 1
    // comparisons. Each x must be greater than the one before: an override that leaks out of the
    // name turns the part round and makes x fall.
    for (int i = start; i + 1 < start + part.size(); ++i) {
        if (line.cursorToX(i) >= line.cursorToX(i + 1))
            return false;
    }
    return true;
}
} // namespace

// The roster as the window's tree shows it.
class tst_RosterModel : public QObject
{
    Q_OBJECT

private slots:
    void accountsThenGroups();
    void details_data();
    void details();
    void namesAsThePluginLeavesThem();
    void groupEntriesComeAndGo();
    void entryOfAGroupTheRosterLacks();
    void rowsStayInPlace();
    void namesDrawnInTheirOwnDirection_data();
    void namesDrawnInTheirOwnDirection();
    void longNamesDrawnElided();
};

// The three birthday groups follow the accounts although no contact here has a birthday, and an
// account that is logged out still shows its contacts. names() without an index lists the top
// rows, with one it lists that row's children.
void tst_RosterModel::accountsThenGroups()
{
    DeskFixture desk(R"({"settings": {"chkb_grupa": true}, "protocols": ["gg", "xmpp"], "accounts": [
        {"id": "gg/1", "protocol": "gg", "contacts": [{"id": "1", "display": "Ania"}, {"id": "2", "display": "Bartek"}]},
        {"id": "xmpp/2", "protocol": "xmpp", "loggedIn": false, "contacts": [{"id": "z", "display": "Zosia"}]}]})");
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().runUntil(at("2026-12-20T08:00:05"));
    RosterModel &roster = *desk.session().roster();

    QCOMPARE(roster.names(), (QStringList{"gg/1", "xmpp/2", group14, group7, groupToday}));
    QCOMPARE(roster.names(roster.find("gg/1")), (QStringList{"Ania", "Bartek"}));
    QCOMPARE(roster.names(roster.find("xmpp/2")), QStringList{"Zosia"});
    QCOMPARE(roster.find("gg/1").data(RosterModel::KindRole).toInt(), int(RosterModel::AccountRow));
    QCOMPARE(roster.find(group7).data(RosterModel::KindRole).toInt(), int(RosterModel::GroupRow));
}

// The rows share one contact list, so a contact's row number is its place in that list.
void tst_RosterModel::details_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<int>("row"); // -1: the account's own row
    QTest::addColumn<QString>("detail");

    // The third contact has a birthday and is not valid: its detail names the invalidity and
    // leaves the birthday out. The second one's extra field does not show in the detail either.
    const QByteArray contacts = R"("contacts": [{"id": "1", "display": "Ania", "birthday": "1990-12-24"},
        {"id": "2", "display": "Bartek", "extra": [{"id": "city", "text": "Kraków"}]},
        {"id": "3", "display": "Serwis", "birthday": "1990-12-24", "valid": false}])";
    const QByteArray loggedIn = R"({"id": "gg/1", "protocol": "gg", )" + contacts + "}";
    QTest::newRow("contact with a birthday") << loggedIn << 0 << "contact 1, born 1990-12-24";
    QTest::newRow("contact without one") << loggedIn << 1 << "contact 2";
    QTest::newRow("not a valid contact") << loggedIn << 2 << "contact 3, not a valid contact";
    QTest::newRow("account logged in") << loggedIn << -1 << "gg, logged in";
    QTest::newRow("account logged out") << QByteArray(R"({"id": "gg/1", "protocol": "gg", "loggedIn": false, )"
                                                      + contacts + "}")
                                        << -1 << "gg, logged out";
    // A protocol of null is not the same as a missing account: the row is there and its detail
    // says so in words.
    QTest::newRow("account of no protocol")
        << QByteArray(R"({"id": "gg/1", "protocol": null, )" + contacts + "}") << -1 << "no protocol, logged in";
}

void tst_RosterModel::details()
{
    QFETCH(QByteArray, account);
    QFETCH(int, row);
    QFETCH(QString, detail);

    DeskFixture desk("{\"accounts\": [" + account + "]}");
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    RosterModel &roster = *desk.session().roster();
    const QModelIndex accountRow = roster.find("gg/1");
    // The account's index is the parent for contact rows, so a contact is reached by row number
    // even if its shown name changes.
    const QModelIndex name = row < 0 ? accountRow : roster.index(row, 0, accountRow);
    QCOMPARE(name.data(RosterModel::DetailRole).toString(), detail);
}

// Two sources change names here: the plugin marks Ania, whose birthday it is, and the host renames
// Bartek. The model shows both new names but sets only the plugin's in bold.
void tst_RosterModel::namesAsThePluginLeavesThem()
{
    DeskFixture desk(world(R"([{"id": "1", "display": "Ania", "birthday": "1990-12-20"},
                               {"id": "2", "display": "Bartek"}])",
                           R"("settings": {"chkb_bday": true},
                              "actions": [{"at": "2026-12-20T08:00:00", "do": "load"},
                                          {"at": "2026-12-20T08:00:05", "do": "rename", "account": "gg/1",
                                           "contact": "2", "display": "Bartek K."}])"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    // Five seconds past the rename, so both changes are in place when the model is read.
    desk.session().runUntil(at("2026-12-20T08:00:10"));
    RosterModel &roster = *desk.session().roster();
    const QModelIndex account = roster.find("gg/1");

    QCOMPARE(roster.names(account), (QStringList{"Ania" + todayMark, "Bartek K."}));
    // Ania's name is the plugin's doing, Bartek's the host's.
    QVERIFY(isBold(roster.find("Ania" + todayMark, account)));
    QVERIFY(!isBold(roster.find("Bartek K.", account)));

    // The plugin gives the name back at midnight.
    desk.session().runUntil(at("2026-12-21T00:00:00"));
    // The mark and the bold type go together once the birthday is over, while the host's new name
    // for Bartek stays.
    QCOMPARE(roster.names(account), (QStringList{"Ania", "Bartek K."}));
    QVERIFY(!isBold(roster.find("Ania", account)));
}

// An entry is a row of its own under the group, beside the contact under its account. After
// midnight the birthday has passed and the entry goes, but the group's row stays and reads as
// empty.
void tst_RosterModel::groupEntriesComeAndGo()
{
    DeskFixture desk(world(aniaToday, R"("settings": {"chkb_grupa": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    RosterModel &roster = *desk.session().roster();

    desk.session().nextTick();
    QCOMPARE(roster.names(roster.find(groupToday)), QStringList{"Ania"});
    QCOMPARE(roster.find(groupToday).data(RosterModel::DetailRole).toString(), "group, 1 entry");
    // This index is used before the clock moves on. It is a plain QModelIndex, which must not be
    // kept across changes to the model; rowsStayInPlace() uses persistent ones for that.
    const QModelIndex entry = roster.index(0, 0, roster.find(groupToday));
    QCOMPARE(entry.data(RosterModel::DetailRole).toString(), "entry of bonavo");
    QCOMPARE(entry.data(RosterModel::KindRole).toInt(), int(RosterModel::EntryRow));

    desk.session().runUntil(at("2026-12-21T00:00:00"));
    QCOMPARE(roster.names(roster.find(groupToday)), QStringList());
    QCOMPARE(roster.find(groupToday).data(RosterModel::DetailRole).toString(), "group, empty");
}

// An entry may name a group that was never set up. The model then makes a top row for that name
// instead of dropping the entry.
void tst_RosterModel::entryOfAGroupTheRosterLacks()
{
    DeskFixture desk;
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    QHash<QString, KelvoArg> args;
    args.insert("", KelvoArg(0));
    KelvoRoster::getInstance()->addCustom("Ania", "Nieznana", "", "other", args, "", "", "");
    RosterModel &roster = *desk.session().roster();
    // The entry went straight to the roster singleton and no tick has run since, so the test
    // brings the model up to date itself before reading it.
    roster.sync();

    QCOMPARE(roster.names(), (QStringList{"gg/1", "Nieznana"}));
    QCOMPARE(roster.names(roster.find("Nieznana")), QStringList{"Ania"});
}

// Persistent indexes follow their rows through inserts and moves, but turn invalid when a row is
// removed or the model is reset. Taking them before the tick shows whether the model changes its
// rows in place or builds them anew.
void tst_RosterModel::rowsStayInPlace()
{
    DeskFixture desk(world(aniaToday, R"("settings": {"chkb_grupa": true, "chkb_bday": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    RosterModel &roster = *desk.session().roster();
    const QPersistentModelIndex account = roster.find("gg/1");
    const QPersistentModelIndex ania = roster.index(0, 0, account);
    // The group's row is there before the first tick; the tick adds just the entry below it.
    const QPersistentModelIndex group = roster.find(groupToday);

    desk.session().nextTick();
    // A view keeps what it has expanded only while the rows are the same.
    QVERIFY(account.isValid() && ania.isValid() && group.isValid());
    // Read through the index taken before the tick, so it is the same row that now carries the
    // marked name.
    QCOMPARE(ania.data(RosterModel::NameRole).toString(), "Ania" + todayMark);
    QCOMPARE(roster.names(group), QStringList{"Ania"});
}

void tst_RosterModel::namesDrawnInTheirOwnDirection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("drawn"); // the name's run, before the plugin's mark
    // U+202E forces the following characters to run right to left, and U+2067 opens a
    // right-to-left isolate. Left open in a name, either would also reach the text after it.
    const QString rlo(QChar(0x202E));
    const QString rli(QChar(0x2067));
    QTest::newRow("plain") << "Ania" << isolate + "Ania" + pop;
    // The override gets no closing character of its own: closing the isolate around it ends it as
    // well.
    QTest::newRow("an override left open") << rlo + "abc" << isolate + rlo + "abc" + pop;
    // Two pops are needed: the first closes the isolate opened inside the name, the second the one
    // put around it. With a single pop the outer run would stay open and take in the mark.
    QTest::newRow("an isolate left open, closed before the name's end")
        << "a" + rli + "bc" << isolate + "a" + rli + "bc" + pop + pop;
    // Else it would close the name's run before the override.
    QTest::newRow("a pop of no isolate, dropped") << "a" + pop + rlo + "bc" << isolate + "a" + rlo + "bc" + pop;
}

void tst_RosterModel::namesDrawnInTheirOwnDirection()
{
    QFETCH(QString, name);
    QFETCH(QString, drawn);

    // The contact is built as JSON values rather than pasted into a string, so the name needs no
    // quoting by hand.
    const QJsonArray contacts{QJsonObject{{"id", "1"}, {"display", name}, {"birthday", "1990-12-20"}}};
    DeskFixture desk(world(QJsonDocument(contacts).toJson(), R"("settings": {"chkb_bday": true, "chkb_grupa": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().nextTick();
    RosterModel &roster = *desk.session().roster();

    const QModelIndex contact = roster.index(0, 0, roster.find("gg/1"));
    // NameRole gives the name as it is, control characters included, while the display text adds
    // the isolates. The mark stands after the closing pop, outside the name's run.
    QCOMPARE(contact.data(RosterModel::NameRole).toString(), name + todayMark);
    QCOMPARE(contact.data().toString(), drawn + todayMark);
    // Comparing strings shows which characters are there; this lays the text out and checks that
    // the mark really reads from left to right after such a name.
    QVERIFY(readsLeftToRight(contact.data().toString(), todayMark));
    const QModelIndex entry = roster.index(0, 0, roster.find(groupToday));
    QCOMPARE(entry.data(RosterModel::NameRole).toString(), name);
    // The group's entry carries no mark, so its display text is the name's run alone.
    QCOMPARE(entry.data().toString(), drawn);
}

// Laying out a line of a million characters would hold up a view, so the display text is cut. The
// full name stays available through NameRole and the tooltip.
void tst_RosterModel::longNamesDrawnElided()
{
    // Five characters and 1048576 more, 1048581 in all, far beyond what is drawn.
    const QString name = "Ania " + QString(1024 * 1024, 'x');
    const QJsonArray contacts{QJsonObject{{"id", "1"}, {"display", name}, {"birthday", "1990-12-20"}}};
    DeskFixture desk(world(QJsonDocument(contacts).toJson(), R"("settings": {"chkb_bday": true})"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    desk.session().nextTick();
    RosterModel &roster = *desk.session().roster();

    const QModelIndex contact = roster.index(0, 0, roster.find("gg/1"));
    QCOMPARE(contact.data(RosterModel::NameRole).toString(), name + todayMark);
    // What a view lays out is as long as for a name of a few hundred letters.
    const QString drawn = contact.data().toString();
    // The cut applies to the name alone: its first MaxDrawnLength characters and an ellipsis stand
    // inside the isolate, and the plugin's mark follows in full. Cutting the joined text instead
    // would lose the mark.
    QCOMPARE(drawn, isolate + name.left(KelvoDesk::MaxDrawnLength) + QChar(0x2026) + pop + todayMark);
    // The tooltip holds the uncut name without isolates, then the detail on a second line. The
    // detail also tells that a plugin changed the name.
    QCOMPARE(contact.data(Qt::ToolTipRole).toString(),
             name + todayMark + "\ncontact 1, born 1990-12-20, renamed by a plugin");
}

QTEST_MAIN(tst_RosterModel)
#include "tst_rostermodel.moc"
