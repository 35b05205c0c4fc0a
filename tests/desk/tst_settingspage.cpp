// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"

#include <settingspage.h>

#include <hostcontrol.h>

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using KelvoDesk::SettingsPage;

namespace {
// Ania turns 36 on the world's first day.
const QByteArray aniaToday = R"([{"id": "1", "display": "Ania", "birthday": "1990-12-20"}])";

// The settings text is pasted in unparsed as the value of the "settings" key, so it must be a
// complete JSON object. Pass "{}" for no settings at all: the fields then keep the values they
// were registered with, such as 7 for min_age.
QByteArray withSettings(const QByteArray &settings)
{
    return world(aniaToday, "\"settings\": " + settings);
}

// Reads the value from the plugin's registered fields and not from the page, so a test can tell
// what was stored from what is shown. The variant holds a bool for a check box, an int for a spin
// box and the text for other kinds. An id that matches no field gives an invalid variant.
QVariant stored(KelvoDesk::Session &session, const QString &id)
{
    for (const KelvoField &field : StandIn::settingsFields(session.plugin())) {
        if (field.getId() != id)
            continue;
        switch (field.getKind()) {
        case KelvoField::CheckBox:
            return field.isChecked();
        case KelvoField::SpinBox:
            return field.getIntValue();
        default:
            return field.getText();
        }
    }
    return QVariant();
}

// The text of the label that names editor, or the check box's own.
QString labelOf(const SettingsPage &page, QWidget *editor)
{
    if (QCheckBox *box = qobject_cast<QCheckBox *>(editor))
        return box->text();
    // A check box carries its own caption, while other editors are named by a separate label that
    // points to them as its buddy. An editor without such a label gives an empty string, which
    // matches none of the expected labels.
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label->buddy() == editor)
            return label->text();
    }
    return QString();
}

// Edits the field the way a user does, through its editor.
void edit(SettingsPage &page, const QString &id, const QVariant &value)
{
    if (QCheckBox *box = page.checkBox(id)) {
        // A click toggles the box, so it is made only when the state differs; clicking a box that
        // is already right would turn it the wrong way.
        if (box->isChecked() != value.toBool())
            box->click();
    } else if (QSpinBox *box = page.spinBox(id)) {
        // The spin box clamps to its range and signals a change only when its value really
        // changes, so a row has to use a value within the range that differs from the one shown.
        box->setValue(value.toInt());
    } else if (QPlainTextEdit *text = page.textEdit(id)) {
        // With everything selected, the insertion replaces the old text. Without the selection,
        // the new wish would be added to the one already there.
        text->selectAll();
        text->insertPlainText(value.toString());
    }
}

// Gives one value for each recorded call of that kind, so an empty list means that the plugin made
// no such call. The record is a single shared instance and is not narrowed to the last tick here.
QStringList recorded(const QString &ev, const QString &key)
{
    QStringList values;
    for (const StandIn::Call &call : StandIn::Record::instance().callsOf(ev))
        values << call.value(key).toString();
    return values;
}
} // namespace

// The plugin's settings page, built from the fields it registered.
class tst_SettingsPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void editors_data();
    void editors();
    void showsTheStoredValues_data();
    void showsTheStoredValues();
    void editReachesThePluginAtItsNextTick_data();
    void editReachesThePluginAtItsNextTick();
    void followsTheWorldsSetActions();
    void outOfRangeValueLeftAsStored();
    void disabledOnceTheLibraryIsGone();
};

void tst_SettingsPage::editors_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("groups") << "chkb_grupa"
                            << "QCheckBox"
                            << QString::fromUtf8("Twórz specjalną grupę dla kontaktów mających urodziny");
    QTest::newRow("marks") << "chkb_bday"
                           << "QCheckBox" << QString::fromUtf8("Oznaczaj na liście kontaktów kontakty mające urodziny");
    QTest::newRow("auto send") << "auto_send_wish"
                               << "QCheckBox" << QString::fromUtf8("Wysyłać automatycznie życzenia");
    QTest::newRow("wish text") << "msg_wish"
                               << "QPlainTextEdit" << QString::fromUtf8("Wpisz życzenia jakie wysłać");
    QTest::newRow("minimum age") << "min_age"
                                 << "QSpinBox" << QString::fromUtf8("Minimalny wiek solenizanta dla powiadomień");
}

void tst_SettingsPage::editors()
{
    // QFETCH finds a column by the variable's name and needs the same type as in addColumn, so
    // rename or retype both together.
    QFETCH(QString, id);
    QFETCH(QString, kind);
    QFETCH(QString, label);

    DeskFixture desk;
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    // Declared after the desk, so the page is destroyed before the session it points to.
    SettingsPage page(&desk.session());
    QWidget *editor = page.editor(id);
    QVERIFY(editor);
    // This is the exact class name, so an editor of a subclass with its own Q_OBJECT would not
    // match.
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), kind);
    QCOMPARE(labelOf(page, editor), label);
}

void tst_SettingsPage::showsTheStoredValues_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QString>("wish");
    QTest::addColumn<int>("minimumAge");
    QTest::newRow("as registered") << QByteArray("{}") << false << "Wszystkiego najlepszego z okazji urodzin" << 7;
    // All three values differ from the registered ones in the row above, so a page that showed
    // only the defaults would fail here.
    QTest::newRow("as the world sets them")
        << QByteArray(R"({"chkb_bday": true, "min_age": 18, "msg_wish": "Sto lat!"})") << true << "Sto lat!" << 18;
}

void tst_SettingsPage::showsTheStoredValues()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, marks);
    QFETCH(QString, wish);
    QFETCH(int, minimumAge);

    DeskFixture desk(withSettings(settings));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    SettingsPage page(&desk.session());
    QCOMPARE(page.checkBox("chkb_bday")->isChecked(), marks);
    QCOMPARE(page.textEdit("msg_wish")->toPlainText(), wish);
    QCOMPARE(page.spinBox("min_age")->value(), minimumAge);
    // The range is the registered one, whatever the value.
    QCOMPARE(page.spinBox("min_age")->minimum(), 0);
    QCOMPARE(page.spinBox("min_age")->maximum(), 100);
}

void tst_SettingsPage::editReachesThePluginAtItsNextTick_data()
{
    QTest::addColumn<QByteArray>("settings"); // the world's
    QTest::addColumn<QString>("id");
    // A variant lets one column carry a bool, an int or a text. Give it the type that stored()
    // returns for the field, since the two are compared directly.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("ev");  // what the plugin did at the next tick
    QTest::addColumn<QString>("key"); // which of its fields to compare
    QTest::addColumn<QStringList>("expected");

    const QString todayMark = QString::fromUtf8(" * DZIŚ MA URODZINY");
    const QString todayText = QString::fromUtf8("Ania ma dziś urodziny ! ");
    // The world starts with marks on, so switching them off is a real change, and the empty list
    // shows that no contact was renamed.
    QTest::newRow("marks off") << QByteArray(R"({"chkb_bday": true})") << "chkb_bday" << QVariant(false) << "rename"
                               << "display" << QStringList();
    QTest::newRow("marks on") << QByteArray("{}") << "chkb_bday" << QVariant(true) << "rename"
                              << "display" << QStringList{"Ania" + todayMark};
    QTest::newRow("groups off") << QByteArray(R"({"chkb_grupa": true})") << "chkb_grupa" << QVariant(false)
                                << "addCustom"
                                << "display" << QStringList();
    // Ania turns 36 (2026 less 1990). The registered minimum of 7 would let her notification
    // through, so its absence comes from the edit to 37.
    QTest::newRow("minimum age above Ania's") << QByteArray("{}") << "min_age" << QVariant(37) << "notify"
                                              << "text" << QStringList();
    // The limit is inclusive: 40 would hold the notification back, but 36 equals her age and lets
    // it through.
    QTest::newRow("minimum age down to Ania's")
        << QByteArray(R"({"min_age": 40})") << "min_age" << QVariant(36) << "notify"
        << "text" << QStringList{todayText};
    // Automatic sending is on from the start, because the edited text is seen only in a message
    // that is sent.
    QTest::newRow("wish text") << QByteArray(R"({"auto_send_wish": true})") << "msg_wish"
                               << QVariant(QString::fromUtf8("Sto lat, Aniu!")) << "sendMessage"
                               << "text" << QStringList{QString::fromUtf8("Sto lat, Aniu!")};
}

void tst_SettingsPage::editReachesThePluginAtItsNextTick()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, id);
    QFETCH(QVariant, value);
    QFETCH(QString, ev);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);

    DeskFixture desk(withSettings(settings));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    SettingsPage page(&desk.session());
    edit(page, id, value);
    // The edit must be in the store at once, before time moves; the tick that follows only makes
    // the plugin act on it.
    QCOMPARE(stored(desk.session(), id), value);

    desk.session().nextTick();
    QCOMPARE(recorded(ev, key), expected);
}

void tst_SettingsPage::followsTheWorldsSetActions()
{
    // Both settings come five seconds after the load and after the page is built, so the page has
    // to take them up from the running session and not from its first reading.
    DeskFixture desk(world(aniaToday, R"("actions": [{"at": "2026-12-20T08:00:00", "do": "load"},
        {"at": "2026-12-20T08:00:05", "do": "set", "key": "min_age", "value": 30},
        {"at": "2026-12-20T08:00:05", "do": "set", "key": "chkb_bday", "value": true}])"));
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    SettingsPage page(&desk.session());
    // The run includes the actions due at its last instant; both set actions fall exactly on it.
    desk.session().runUntil(QDateTime::fromString("2026-12-20T08:00:05", Qt::ISODate));

    QCOMPARE(page.spinBox("min_age")->value(), 30);
    QVERIFY(page.checkBox("chkb_bday")->isChecked());
}

void tst_SettingsPage::outOfRangeValueLeftAsStored()
{
    // A world cannot hold such a value; a host's own store can.
    DeskFixture desk;
    QVERIFY2(desk.isStarted(), qPrintable(desk.error()));
    // Stored before the page is built, so it is the page's first reading that meets the value
    // outside 0 to 100.
    QVERIFY(desk.session().setSetting("min_age", 150));
    SettingsPage page(&desk.session());

    QCOMPARE(page.spinBox("min_age")->value(), 100);
    QCOMPARE(page.spinBox("min_age")->toolTip(),
             "The host holds 150, outside the field's range; it shows the nearest.");
    // Showing 100 must not count as an edit: if the clamped value were written back, merely
    // opening the page would change the host's 150.
    QCOMPARE(stored(desk.session(), "min_age"), QVariant(150));
}

void tst_SettingsPage::disabledOnceTheLibraryIsGone()
{
    DeskFixture desk;
    SettingsPage page(&desk.session());
    QVERIFY(page.isEnabled());
    // Reaching the world's end unloads the plugin library while the page still exists, so the page
    // has to disable itself.
    desk.session().runUntil(desk.session().world().end);
    QVERIFY(!page.isEnabled());
}

// In a widgets build this macro creates a QApplication, which must exist before any widget does.
// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_SettingsPage)
#include "tst_settingspage.moc"
