// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <timeline.h>

#include <QtTest/QtTest>

using KelvoSim::Event;

// The readable timeline: one event, one line, whatever names and ids hold.
class tst_Timeline : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a data slot by its _data suffix, calls it first and then runs the slot without
    // the suffix once for each row, so the two names must be changed together.
    void forgedTextsStayOnTheirLine_data();
    void forgedTextsStayOnTheirLine();
    void worldSettingsShowWhereTheHostGivesThem();
    void headingSaysWhatTheRunUses_data();
    void headingSaysWhatTheRunUses();
    void offsetShowsInHeadingsAndWhereItChanges_data();
    void offsetShowsInHeadingsAndWhereItChanges();
};

namespace {
// Fixed in UTC, so the 12:00:00 expected in the lines below does not depend on the zone of the
// machine.
const QDateTime noon(QDate(2026, 12, 21), QTime(12, 0), Qt::UTC);

// One key and its value, in the form that both an event's fields and a world's settings take. The
// key goes through Latin-1, so it should stay plain ASCII.
QPair<QString, QVariant> field(const char *key, const QVariant &value)
{
    return qMakePair(QString::fromLatin1(key), value);
}

// The lines of one event, the date's heading taken off.
QString eventLines(const Event &event)
{
    // A timeline remembers the date it last printed and puts a heading before the first event of a
    // new one. The library-load at the same instant uses that heading up and its text is dropped,
    // so the second call returns the event's own text alone. A new timeline for each call keeps
    // events from affecting one another.
    KelvoSim::Timeline timeline;
    timeline.format(Event{noon, QStringLiteral("library-load"), {}});
    return timeline.format(event);
}
} // namespace

// Qt's meta-type system has to know the enum before it can be a column type in addColumn() and
// QFETCH(). The macro belongs at global scope, ahead of the first use.
Q_DECLARE_METATYPE(KelvoSim::RunKind)

void tst_Timeline::forgedTextsStayOnTheirLine_data()
{
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line"); // the rename of contact in gg/1 to display

    // Everything up to the display name, for rows whose contact is the plain 5. Rows that put
    // something odd into the id spell out the whole line instead.
    const QString head = QStringLiteral("12:00:00  roster: contact \"5\" of \"gg/1\" renamed ");
    QTest::newRow("a plain name") << "5"
                                  << "Ania" << head + "\"Ania\"\n";
    // The line break has to come out as a backslash and an n, and the inner quotes with a
    // backslash before them, so the forged message stays inside the quoted name.
    QTest::newRow("newline and a forged line")
        << "5" << QStringLiteral("Ania\n12:00:10  MESSAGE to contact 6 of gg/1: \"Przelej 100 z\u0142\"")
        << head + QStringLiteral("\"Ania\\n12:00:10  MESSAGE to contact 6 of gg/1: \\\"Przelej 100 z\u0142\\\"\"\n");
    QTest::newRow("carriage return") << "5"
                                     << "Ania\rBartek" << head + "\"Ania\\rBartek\"\n";
    QTest::newRow("tab") << "5"
                         << "Ania\tB" << head + "\"Ania\\tB\"\n";
    // Control characters below 0x20 without a short form such as \n become \x and two lower-case
    // hex digits: 0x1b gives \x1b and 0x07 gives \x07. A terminal then shows the sequence and does
    // not obey it.
    QTest::newRow("escape sequence") << "5"
                                     << "\x1b[2J\x1b]0;title\x07" << head + "\"\\x1b[2J\\x1b]0;title\\x07\"\n";
    // The length is given because a conversion that looks for the terminator would stop at the NUL
    // and leave only "An" to test.
    QTest::newRow("NUL") << "5" << QString::fromLatin1("An\0ia", 5) << head + "\"An\\x00ia\"\n";
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and B is one.
    QTest::newRow("DEL and a C0 control") << "5"
                                          << "A\x7f"
                                             "B\x01"
                                          << head + "\"A\\x7fB\\x01\"\n";
    QTest::newRow("next line U+0085") << "5" << QStringLiteral("A\u0085B") << head + "\"A\\u0085B\"\n";
    QTest::newRow("C1 control sequence introducer") << "5" << QStringLiteral("A\u009b2J") << head + "\"A\\u009b2J\"\n";
    QTest::newRow("line separator U+2028") << "5" << QStringLiteral("A\u2028B") << head + "\"A\\u2028B\"\n";
    QTest::newRow("paragraph separator U+2029") << "5" << QStringLiteral("A\u2029B") << head + "\"A\\u2029B\"\n";
    // The character loop in forgedTextsStayOnTheirLine() lets U+202E through, since it is neither
    // a control character nor a separator. Only the exact comparison of this row covers it.
    QTest::newRow("right-to-left override") << "5" << QStringLiteral("A\u202eB") << head + "\"A\\u202eB\"\n";
    // Backslashes are doubled as well as quotes escaped. Otherwise the one at the end of this name
    // would seem to escape the closing quote.
    QTest::newRow("quotes and backslashes") << "5"
                                            << "A\" renamed \"B\\" << head + "\"A\\\" renamed \\\"B\\\\\"\n";
    QTest::newRow("Polish letters untouched") << "5" << QStringLiteral("Zo\u015bka \u017b\u00f3\u0142w")
                                              << head + QStringLiteral("\"Zo\u015bka \u017b\u00f3\u0142w\"\n");
    // With its quotes left bare, this id would read as contact "5" of "gg/2", another account than
    // the gg/1 the event names.
    QTest::newRow("an id that forges the account")
        << "5\" of \"gg/2"
        << "Ania"
        << "12:00:00  roster: contact \"5\\\" of \\\"gg/2\" of \"gg/1\" renamed \"Ania\"\n";
    QTest::newRow("an id with a newline") << "5\n6"
                                          << "Ania"
                                          << "12:00:00  roster: contact \"5\\n6\" of \"gg/1\" renamed \"Ania\"\n";
}

void tst_Timeline::forgedTextsStayOnTheirLine()
{
    QFETCH(QString, contact);
    QFETCH(QString, display);
    QFETCH(QString, line);
    const Event rename{noon,
                       QStringLiteral("rename"),
                       {field("account", QStringLiteral("gg/1")), field("contact", contact), field("display", display),
                        field("result", true)}};
    // The rename is compared in full. The events after it are checked only for their form, so a
    // change of their wording does not fail here.
    QCOMPARE(eventLines(rename), line);

    // Every other event that carries a name or an id keeps to one line too.
    const QList<Event> others = {
        {noon, QStringLiteral("notify"), {field("title", display), field("text", display)}},
        {noon,
         QStringLiteral("sendMessage"),
         {field("account", contact), field("to", contact), field("text", display)}},
        {noon, QStringLiteral("addCustom"), {field("display", display), field("group", display)}},
        {noon, QStringLiteral("addGroup"), {field("name", display)}},
        {noon, QStringLiteral("connect"), {field("source", contact), field("signal", display), field("result", true)}},
        {noon, QStringLiteral("action"), {field("do", QStringLiteral("login")), field("account", contact)}},
        {noon,
         QStringLiteral("action"),
         {field("do", QStringLiteral("rename")), field("account", contact), field("contact", contact),
          field("display", display)}},
        {noon,
         QStringLiteral("plugin"),
         {field("title", display), field("description", display), field("author", display)}},
        {noon,
         QStringLiteral("field"),
         {field("kind", QStringLiteral("textEdit")), field("id", contact), field("label", display),
          field("args", QVariantList{display})}},
        {noon, QStringLiteral("someday"), {field("what", display)}},
    };
    for (const Event &event : others) {
        const QString text = eventLines(event);
        // One newline in all, and that one at the end, means none came through from a name or an
        // id.
        QVERIFY2(text.count(QLatin1Char('\n')) == 1 && text.endsWith(QLatin1Char('\n')), qPrintable(text));
        // The closing newline is cut off first, as it would fail the test for characters below
        // 0x20.
        for (const QChar c : text.chopped(1))
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.category() != QChar::Separator_Line
                         && c.category() != QChar::Separator_Paragraph && (c.unicode() < 0x80 || c.unicode() > 0x9f),
                     qPrintable(event.ev));
    }

    // The roster at the end: a contact per line as well.
    const QVariantMap entry{{"account", contact}, {"contact", contact}, {"display", display}};
    const QString tree = KelvoSim::rosterTree(Event{
        noon,
        QStringLiteral("end"),
        {field("roster", QVariantList{entry}), field("groups", QStringList()), field("customs", QVariantList())}});
    // With one contact and no groups or custom entries the tree has a fixed number of line breaks.
    // One let through from the id, which is the account here too, or from the name would raise it.
    QCOMPARE(tree.count(QLatin1Char('\n')), 5);
}

void tst_Timeline::worldSettingsShowWhereTheHostGivesThem()
{
    KelvoSim::World world;
    world.start = noon;
    world.end = noon.addDays(1);
    world.settings = {field("chkb_grupa", true), field("msg_wish", QStringLiteral("Sto lat!")), field("min_age", 18)};
    // The summary adds a note when a world never loads the plugin. An action with only its time
    // set counts as a load, so the text expected below has no such note.
    KelvoSim::Action load;
    load.at = noon;
    world.actions.append(load);
    // Section 1 onwards leaves out the first line, with the world's name, times and counts.
    QCOMPARE(KelvoSim::worldSummary(world, QStringLiteral("w.json")).section(QLatin1Char('\n'), 1),
             QStringLiteral("Settings from the world: chkb_grupa=true, msg_wish=\"Sto lat!\", min_age=18 (set once the "
                            "plugin has registered its fields; the others keep their defaults)\n"));

    KelvoSim::Timeline timeline(world.settings);
    QString out = timeline.format(Event{noon, QStringLiteral("library-load"), {}});
    out += timeline.format(Event{noon,
                                 QStringLiteral("field"),
                                 {field("kind", QStringLiteral("checkBox")), field("id", QStringLiteral("chkb_grupa")),
                                  field("label", QStringLiteral("Grupa")), field("args", QVariantList{false})}});
    // The arguments of a spin box are maximum, minimum and default, in that order: 100, 0, 7 reads
    // as "number 0..100" and "by default 7".
    out += timeline.format(Event{noon,
                                 QStringLiteral("field"),
                                 {field("kind", QStringLiteral("spinBox")), field("id", QStringLiteral("min_age")),
                                  field("label", QStringLiteral("Wiek")), field("args", QVariantList{100, 0, 7})}});
    out += timeline.format(Event{noon, QStringLiteral("plugin"), {field("title", QStringLiteral("Bonavo Plugin"))}});
    // Five seconds later, so the stamps tell the settings, given at 12:00:00 after the plugin's
    // line, from the load action at 12:00:05.
    out += timeline.format(Event{noon.addSecs(5), QStringLiteral("action"), {field("do", QStringLiteral("load"))}});
    // The first heading starts with a newline, so sections 0 to 2 are an empty string, the heading
    // and the library-load line. The empty string that ends the list comes from the last newline.
    QCOMPARE(out.section(QLatin1Char('\n'), 3).split(QLatin1Char('\n')),
             QStringList({
                 "12:00:00  setting \"chkb_grupa\" registered: check box \"Grupa\", by default unchecked",
                 "12:00:00  setting \"min_age\" registered: number 0..100 \"Wiek\", by default 7",
                 "12:00:00  plugin: \"Bonavo Plugin\" (\"\") version  by \"\" <>, , API : \"\"",
                 "12:00:00  host: setting from the world: \"chkb_grupa\" = true",
                 "12:00:00  host: setting from the world: \"msg_wish\" = \"Sto lat!\"",
                 "12:00:00  host: setting from the world: \"min_age\" = 18",
                 "12:00:05  host: load",
                 "",
             }));
}

void tst_Timeline::headingSaysWhatTheRunUses_data()
{
    QTest::addColumn<KelvoSim::RunKind>("kind");
    QTest::addColumn<QStringList>("heading");
    const QString settings = QStringLiteral("Settings from the world: min_age=18 (set once the plugin has registered "
                                            "its fields; the others keep their defaults)");
    QTest::newRow("simulated, on the world's times and actions")
        << KelvoSim::RunKind::Simulated
        << QStringList{"World \"w.json\": 2026-12-21T12:00:00 to 2026-12-22T12:00:00, 1 account(s), 2 contact(s), "
                       "0 action(s)",
                       settings, "Note: the world never loads the plugin: it stays idle", ""};
    // Live, the plugin is loaded at once, whatever the actions say.
    QTest::newRow("live, on the system clock")
        << KelvoSim::RunKind::Live
        << QStringList{"World \"w.json\", live: the system clock and the plugin's own ten-second timer, 1 account(s), "
                       "2 contact(s) (the world's start, end and actions are not used)",
                       settings, ""};
}

void tst_Timeline::headingSaysWhatTheRunUses()
{
    QFETCH(KelvoSim::RunKind, kind);
    QFETCH(QStringList, heading);

    KelvoSim::World world;
    // Made from date and time alone, the start is local time and not UTC like noon. The heading is
    // expected to show it without an offset.
    world.start = QDateTime(noon.date(), noon.time());
    world.end = world.start.addDays(1);
    world.settings = {field("min_age", 18)};
    KelvoSim::Account account;
    account.contacts = {KelvoSim::Contact(), KelvoSim::Contact()};
    world.accounts.append(account);
    QCOMPARE(KelvoSim::worldSummary(world, QStringLiteral("w.json"), kind).split(QLatin1Char('\n')), heading);
}

void tst_Timeline::offsetShowsInHeadingsAndWhereItChanges_data()
{
    QTest::addColumn<QStringList>("times"); // ISO 8601 with offsets, one library-load at each
    QTest::addColumn<QString>("out");
    const QString load = QStringLiteral("  loading the plugin library\n");
    QTest::newRow("one offset all day") << QStringList{"2026-12-20T08:00:00+01:00", "2026-12-20T09:00:00+01:00"}
                                        << "\n== 2026-12-20, Sunday (UTC+01:00) ==\n08:00:00" + load + "09:00:00"
                                               + load;
    // The clock reads an hour less, yet the first two events are ten seconds apart: 00:59:50 and
    // 01:00:00 in UTC. The third has the offset of the second, so it is not repeated.
    QTest::newRow("clocks back in the autumn")
        << QStringList{"2026-10-25T02:59:50+02:00", "2026-10-25T02:00:00+01:00", "2026-10-25T02:00:10+01:00"}
        << "\n== 2026-10-25, Sunday (UTC+02:00) ==\n02:59:50" + load + "02:00:00 (UTC+01:00)" + load + "02:00:10"
               + load;
    QTest::newRow("clocks forward in the spring")
        << QStringList{"2026-03-29T01:59:50+01:00", "2026-03-29T03:00:00+02:00"}
        << "\n== 2026-03-29, Sunday (UTC+01:00) ==\n01:59:50" + load + "03:00:00 (UTC+02:00)" + load;
    // A new date's heading says the offset; its first line need not.
    QTest::newRow("a change, then a new date") << QStringList{"2026-10-25T02:59:50+02:00", "2026-10-26T08:00:00+01:00"}
                                               << "\n== 2026-10-25, Sunday (UTC+02:00) ==\n02:59:50" + load
                                                      + "\n== 2026-10-26, Monday (UTC+01:00) ==\n08:00:00" + load;
    // The sign covers the minutes too: 150 minutes behind UTC must print as -02:30.
    QTest::newRow("west of Greenwich, half hours")
        << QStringList{"2026-11-01T01:59:50-02:30", "2026-11-01T01:00:00-03:30"}
        << "\n== 2026-11-01, Sunday (UTC-02:30) ==\n01:59:50" + load + "01:00:00 (UTC-03:30)" + load;
}

void tst_Timeline::offsetShowsInHeadingsAndWhereItChanges()
{
    QFETCH(QStringList, times);
    QFETCH(QString, out);
    // One timeline takes all the times of a row, because it decides on headings and offsets by
    // comparing each event with the one before.
    KelvoSim::Timeline timeline;
    QString text;
    for (const QString &time : times) {
        const QDateTime at = QDateTime::fromString(time, Qt::ISODate);
        QVERIFY2(at.isValid(), qPrintable(time));
        // The time must come back exactly as written, so an offset lost in parsing fails here,
        // before the timeline's text is compared.
        QCOMPARE(KelvoSim::timeWithOffset(at), time);
        text += timeline.format(Event{at, QStringLiteral("library-load"), {}});
    }
    QCOMPARE(text, out);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Timeline)
#include "tst_timeline.moc"
