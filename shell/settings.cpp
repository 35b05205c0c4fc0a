/*
 * Adds the plugin's settings fields in order: the check boxes from one table, then the wish text
 * and the minimum age, their labels decoded from Windows-1250.
 */
#include "bonavoplugin.h"

#include "texts.h"

#include <QtCore/QStringList>
#include <QtCore/QTextCodec>

using namespace Bonavo::Internal;

void BonavoPlugin::registerSettings()
{
    // May be null; fromCp1250() copes with that, so no check is needed here.
    QTextCodec *codec = QTextCodec::codecForName(codecName);

    QStringList options;
    options.append("");
    options.append("");

    // loadPlugin() reads "chkb_grupa" back by this exact key, so a rename must be made in both
    // places.
    static const struct { const char *label; const char *key; } checkBoxes[] = {
        { Cp1250::labelGroups, "chkb_grupa" },
        { Cp1250::labelMarks, "chkb_bday" },
        { Cp1250::labelAutoSend, "auto_send_wish" },
    };
    for (unsigned i = 0; i < sizeof checkBoxes / sizeof checkBoxes[0]; ++i) {
        addPluginSettingsField(KelvoField::checkBox(fromCp1250(codec, checkBoxes[i].label),
                                                    checkBoxes[i].key, false, "", options));
    }
    // The preset wish is plain ASCII, so only the label needs decoding.
    addPluginSettingsField(KelvoField::textEdit(fromCp1250(codec, Cp1250::labelWish), "msg_wish",
                                                "Wszystkiego najlepszego z okazji urodzin", ""));
    // Maximum, minimum, preset: contacts of seven or more by default.
    addPluginSettingsField(KelvoField::spinBox(fromCp1250(codec, Cp1250::labelMinAge), "min_age",
                                               100, 0, 7, "", ""));
}
