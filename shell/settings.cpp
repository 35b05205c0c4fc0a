#include "bonavoplugin.h"

#include "settings.h"
#include "texts.h"

#include <QtCore/QStringList>
#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

const QString &settingKey(WatchContext::Setting setting)
{
    // In the order of WatchContext::Setting.
    static const QString keys[] = {
        QString("chkb_grupa"), QString("chkb_bday"), QString("auto_send_wish"), QString("msg_wish"), QString("min_age"),
    };
    return keys[setting];
}

} // namespace Internal
} // namespace Bonavo

using namespace Bonavo::Internal;

void BonavoPlugin::registerSettings()
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);

    QStringList options;
    options.append("");
    options.append("");

    static const struct
    {
        const char *label;
        WatchContext::Setting setting;
    } checkBoxes[] = {
        {Cp1250::labelGroups, WatchContext::Groups},
        {Cp1250::labelMarks, WatchContext::Marks},
        {Cp1250::labelAutoSend, WatchContext::AutoSend},
    };
    for (unsigned i = 0; i < sizeof checkBoxes / sizeof checkBoxes[0]; ++i) {
        addPluginSettingsField(KelvoField::checkBox(fromCp1250(codec, checkBoxes[i].label),
                                                    settingKey(checkBoxes[i].setting), false, "", options));
    }
    addPluginSettingsField(KelvoField::textEdit(fromCp1250(codec, Cp1250::labelWish), settingKey(WatchContext::Wish),
                                                "Wszystkiego najlepszego z okazji urodzin", ""));
    // Maximum, minimum, preset: contacts of seven or more by default.
    addPluginSettingsField(KelvoField::spinBox(fromCp1250(codec, Cp1250::labelMinAge), settingKey(WatchContext::MinAge),
                                               100, 0, 7, "", ""));
}
