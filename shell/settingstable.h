// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_SETTINGSTABLE_H
#define BONAVO_SETTINGSTABLE_H

// The plugin's five settings as its page registers them, in the order of
// WatchContext::Setting: their keys, kinds and the spin box's range. Plain
// C++ without Qt: the plugin registers its page from it, and the simulator
// reads a world's settings by it before any plugin is loaded.

namespace Bonavo {
namespace Internal {

struct SettingSpec
{
    enum Kind { CheckBox, TextEdit, SpinBox };
    const char *key;
    Kind kind;
    int minimum; // SpinBox: the range and the preset value
    int maximum;
    int preset;
};

// Contacts of seven or more by default, of no more than a hundred.
const SettingSpec settingSpecs[] = {
    {"chkb_grupa", SettingSpec::CheckBox, 0, 0, 0},     {"chkb_bday", SettingSpec::CheckBox, 0, 0, 0},
    {"auto_send_wish", SettingSpec::CheckBox, 0, 0, 0}, {"msg_wish", SettingSpec::TextEdit, 0, 0, 0},
    {"min_age", SettingSpec::SpinBox, 0, 100, 7},
};
const int settingCount = int(sizeof settingSpecs / sizeof settingSpecs[0]);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_SETTINGSTABLE_H
