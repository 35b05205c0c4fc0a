// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <pluginfixture.h>
#include <world.h>

#include <hostcontrol.h>

#include <QtTest/QtTest>

// The settings a world file may give are known before the plugin is loaded,
// so the simulator lists them itself; this holds that list to the fields the
// real plugin registers: the same ids in the same order, each taking the
// type of its field, a number within its spin box's range.
class tst_WorldSettings : public QObject
{
    Q_OBJECT

private slots:
    void areTheFieldsThePluginRegisters();
};

namespace {
// "id: type", and the range for a number.
QString described(const QString &id, const QString &type, int minimum = 0, int maximum = 0)
{
    const QString range = type == QLatin1String("int") ? QStringLiteral(" %1..%2").arg(minimum).arg(maximum)
                                                       : QString();
    return id + QStringLiteral(": ") + type + range;
}

QStringList registeredFields(KelvoPlugin *plugin)
{
    QStringList fields;
    for (const KelvoField &field : StandIn::settingsFields(plugin)) {
        switch (field.getKind()) {
        case KelvoField::CheckBox:
            fields << described(field.getId(), "bool");
            break;
        case KelvoField::TextEdit:
            fields << described(field.getId(), "text");
            break;
        case KelvoField::SpinBox:
            // spinBox(label, id, maximum, minimum, value, …)
            fields << described(field.getId(), "int", field.getFactoryArgs().value(1).toInt(),
                                field.getFactoryArgs().value(0).toInt());
            break;
        default:
            fields << described(field.getId(), "other");
            break;
        }
    }
    return fields;
}

QStringList worldSettings()
{
    QStringList settings;
    for (const KelvoSim::SettingKey &key : KelvoSim::settingKeys()) {
        const QString id = QString::fromLatin1(key.key);
        switch (key.type) {
        case QMetaType::Bool:
            settings << described(id, "bool");
            break;
        case QMetaType::QString:
            settings << described(id, "text");
            break;
        case QMetaType::Int:
            settings << described(id, "int", key.minimum, key.maximum);
            break;
        default:
            settings << described(id, "other");
            break;
        }
    }
    return settings;
}
} // namespace

void tst_WorldSettings::areTheFieldsThePluginRegisters()
{
    PluginFixture host;
    QVERIFY2(host.isLoaded(), qPrintable(host.loadError()));
    const QStringList registered = registeredFields(host.plugin());
    QVERIFY(!registered.isEmpty());
    QCOMPARE(worldSettings(), registered);
}

QTEST_GUILESS_MAIN(tst_WorldSettings)
#include "tst_worldsettings.moc"
