// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "bonavoplugin.h"

#include "settings.h"
#include "settingstable.h"
#include "texts.h"
#include "version.h"

#include <QtCore/QStringList>
#include <QtCore/QTextCodec>

namespace Bonavo {
namespace Internal {

// Made when the library is loaded and destroyed when it is unloaded, with
// everything it holds.
BonavoPlugin plugin;

} // namespace Internal
} // namespace Bonavo

using namespace Bonavo::Internal;

BonavoPlugin::BonavoPlugin()
    : QObject(0), m_state(Unloaded), m_quitConnected(false), m_protocolLoadedConnected(false),
      m_protocolLoadedAnswer(false), m_copyMark(this), m_context(*this, m_log), m_watch(*this, m_context, m_groups)
{
    registerSettings();
    startTimer(10000);
}

BonavoPlugin::~BonavoPlugin()
{
    // The log closes itself, after everything else the object holds.
}

// The settings page, as the messenger shows it: three check boxes, the
// wish text and the minimum age, under their keys.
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
    // Maximum, minimum, preset.
    const SettingSpec &minAge = settingSpecs[WatchContext::MinAge];
    addPluginSettingsField(KelvoField::spinBox(fromCp1250(codec, Cp1250::labelMinAge), settingKey(WatchContext::MinAge),
                                               minAge.maximum, minAge.minimum, minAge.preset, "", ""));
}

QString BonavoPlugin::getName()
{
    return QString("BonavoPlugin");
}

QString BonavoPlugin::getTitle()
{
    return QObject::tr("Bonavo Plugin");
}

QString BonavoPlugin::getIndexedText(int)
{
    return QString();
}

QString BonavoPlugin::getAuthor()
{
    return fromCp1250(QTextCodec::codecForName(codecName), Cp1250::author);
}

QString BonavoPlugin::getDescription()
{
    return fromCp1250(QTextCodec::codecForName(codecName), Cp1250::description);
}

int BonavoPlugin::getVersion()
{
    return versionNumber;
}

QString BonavoPlugin::getWebsite()
{
    return QString("https://bonavo.example.org/");
}

QString BonavoPlugin::getEmail()
{
    return QString("bonavo@example.org");
}

extern "C" {

BONAVO_EXPORT int get_api_version()
{
    return 3;
}

BONAVO_EXPORT KelvoPlugin *get_plugin_handle()
{
    return &plugin;
}

} // extern "C"
