// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "usertexts.h"

#include <hostcontrol.h>

#include <QtTest/QtTest>

// The five settings fields the plugin registers while it is constructed.
class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void registration_data();
    void registration();
    void registeredInOrderAtLibraryLoad();
    void defaultsReadBack();
    void unknownKeyAnswersEmptyField();
    void changeTakesEffectAtNextContact_data();
    void changeTakesEffectAtNextContact();
};

namespace {
// What the plugin did, by call, with the text of each message sent.
QStringList whatHappened(const PluginFixture &host)
{
    QStringList result;
    for (const StandIn::Call &call : host.calls()) {
        result << (call.ev == QLatin1String("sendMessage") ? call.ev + ": " + call.value("text").toString() : call.ev);
    }
    return result;
}
} // namespace

void tst_Settings::registration_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariantList>("args");

    const QVariantList checkBoxArgs = QVariantList() << false << QString("")
                                                     << (QStringList() << ""
                                                                       << "");
    QTest::newRow("groups") << 0 << "checkBox"
                            << "chkb_grupa"
                            << QString::fromUtf8("Twórz specjalną grupę dla kontaktów mających urodziny")
                            << checkBoxArgs;
    QTest::newRow("marks") << 1 << "checkBox"
                           << "chkb_bday" << QString::fromUtf8("Oznaczaj na liście kontaktów kontakty mające urodziny")
                           << checkBoxArgs;
    QTest::newRow("auto send") << 2 << "checkBox"
                               << "auto_send_wish" << QString::fromUtf8("Wysyłać automatycznie życzenia")
                               << checkBoxArgs;
    QTest::newRow("wish text") << 3 << "textEdit"
                               << "msg_wish" << QString::fromUtf8("Wpisz życzenia jakie wysłać")
                               << (QVariantList() << UserTexts::defaultWish() << QString(""));
    QTest::newRow("minimum age") << 4 << "spinBox"
                                 << "min_age" << QString::fromUtf8("Minimalny wiek solenizanta dla powiadomień")
                                 << (QVariantList() << 100 << 0 << 7 << QString("") << QString(""));
}

void tst_Settings::registration()
{
    QFETCH(int, order);
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(QVariantList, args);

    PluginFixture host;
    const QList<StandIn::Call> fields = host.calls("field");
    QCOMPARE(fields.size(), 5);
    const StandIn::Call &field = fields.at(order);
    QCOMPARE(field.value("kind").toString(), kind);
    QCOMPARE(field.value("id").toString(), id);
    QCOMPARE(field.value("label").toString(), label);
    QCOMPARE(field.value("args").toList(), args);
}

void tst_Settings::registeredInOrderAtLibraryLoad()
{
    PluginFixture host;
    // Registration is all the library does on its own when it is loaded.
    QCOMPARE(host.events(), (QStringList() << "field"
                                           << "field"
                                           << "field"
                                           << "field"
                                           << "field"));
    QStringList ids;
    for (const KelvoField &field : StandIn::settingsFields(host.plugin()))
        ids << field.getId();
    QCOMPARE(ids, (QStringList() << "chkb_grupa"
                                 << "chkb_bday"
                                 << "auto_send_wish"
                                 << "msg_wish"
                                 << "min_age"));
}

void tst_Settings::defaultsReadBack()
{
    PluginFixture host;
    KelvoPlugin *plugin = host.plugin();
    QVERIFY(!plugin->getPluginPref("chkb_grupa").isChecked());
    QVERIFY(!plugin->getPluginPref("chkb_bday").isChecked());
    QVERIFY(!plugin->getPluginPref("auto_send_wish").isChecked());
    QCOMPARE(plugin->getPluginPref("msg_wish").getText(), UserTexts::defaultWish());
    QCOMPARE(plugin->getPluginPref("min_age").getIntValue(), 7);

    QVERIFY(host.set("min_age", 18));
    QCOMPARE(plugin->getPluginPref("min_age").getIntValue(), 18);
    QVERIFY(!host.set("min_age", QString("18")));
    QVERIFY(!host.set("no_such_key", true));
}

void tst_Settings::unknownKeyAnswersEmptyField()
{
    PluginFixture host;
    const KelvoField field = host.plugin()->getPluginPref("no_such_key");
    QVERIFY(!field.isChecked());
    QCOMPARE(field.getIntValue(), 0);
    QCOMPARE(field.getText(), QString());
}

void tst_Settings::changeTakesEffectAtNextContact_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QStringList>("nextContact");

    // Every row sends "Sto lat!" unless it changes that; the second contact,
    // 16 years old, is handled by the tick after the change.
    const QStringList notified = QStringList() << "notify";
    const QStringList wished = QStringList() << "notify"
                                             << "sendMessage: Sto lat!"
                                             << "notify";
    QTest::newRow("min_age raised past the next contact") << "min_age" << QVariant(0) << QVariant(20) << QStringList();
    QTest::newRow("min_age lowered to the next contact") << "min_age" << QVariant(20) << QVariant(0) << wished;
    QTest::newRow("wish text changed") << "msg_wish" << QVariant(QString("Sto lat!")) << QVariant(QString("Zdrowia!"))
                                       << (QStringList() << "notify"
                                                         << "sendMessage: Zdrowia!"
                                                         << "notify");
    QTest::newRow("sending switched off") << "auto_send_wish" << QVariant(true) << QVariant(false) << notified;
    QTest::newRow("sending switched on") << "auto_send_wish" << QVariant(false) << QVariant(true) << wished;
    QTest::newRow("marking switched on") << "chkb_bday" << QVariant(false) << QVariant(true)
                                         << wished + (QStringList() << "rename");
    QTest::newRow("marking switched off") << "chkb_bday" << QVariant(true) << QVariant(false) << wished;
    QTest::newRow("group entries switched on")
        << "chkb_grupa" << QVariant(false) << QVariant(true) << wished + (QStringList() << "addCustom");
    QTest::newRow("group entries switched off") << "chkb_grupa" << QVariant(true) << QVariant(false) << wished;
}

void tst_Settings::changeTakesEffectAtNextContact()
{
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QStringList, nextContact);

    PluginFixture host(QDate(2026, 6, 1));
    KelvoAccountConnection *account = host.addAccount("gg/1");
    host.addContact(account, "1", "Ania", QDate(1990, 6, 1));
    host.addContact(account, "2", "Basia", QDate(2010, 6, 1));
    // The groups are made at load; whether entries go into them is read at
    // each contact.
    QVERIFY(host.set("chkb_grupa", true));
    host.load();
    QVERIFY(host.set("chkb_grupa", false));
    QVERIFY(host.set("auto_send_wish", true));
    QVERIFY(host.set("msg_wish", QString("Sto lat!")));
    QVERIFY(host.set(key, before));
    host.tick();
    const QString first = host.calls("notify").first().value("text").toString();
    QVERIFY2(first.startsWith("Ania"), qPrintable(first));

    QVERIFY(host.set(key, after));
    host.clearCalls();
    host.tick();
    QCOMPARE(whatHappened(host), nextContact);
    if (!nextContact.isEmpty()) {
        const QString next = host.calls("notify").first().value("text").toString();
        QVERIFY2(next.startsWith("Basia"), qPrintable(next));
    }
    host.unload();
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
