// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "clock.h"
#include "clock_p.h"

#include <QtCore/QList>

#include <windows.h>

namespace {
typedef QDate (*DateFunction)();

// One redirect() of a module: the import slot it changed, or none when it
// did not take.
struct Redirection
{
    HMODULE module;
    DateFunction *slot;
};

QList<Redirection> &redirections()
{
    static QList<Redirection> list;
    return list;
}

// QtCore's own QDate::currentDate(): this library imports it as the plugin
// does, so its address is the one in the plugin's import slots.
DateFunction qtCurrentDate()
{
    return &QDate::currentDate;
}

// What a redirected slot holds.
DateFunction clockDate()
{
    return &StandIn::ClockPrivate::date;
}

template <typename T> T *at(HMODULE module, DWORD offset)
{
    return reinterpret_cast<T *>(reinterpret_cast<char *>(module) + offset);
}

// The import address slot of the module that holds QtCore's
// QDate::currentDate() (or this clock, when redirected before), or null.
// The slots are found by what they hold, whatever the DLL's name.
DateFunction *importSlot(HMODULE module)
{
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(module);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return 0;
    const IMAGE_NT_HEADERS *nt = at<IMAGE_NT_HEADERS>(module, DWORD(dos->e_lfanew));
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return 0;
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return 0;
    const DateFunction qt = qtCurrentDate();
    for (const IMAGE_IMPORT_DESCRIPTOR *dll = at<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
         dll->Name != 0; ++dll) {
        for (DateFunction *slot = at<DateFunction>(module, dll->FirstThunk); *slot; ++slot) {
            if (*slot == qt || *slot == clockDate())
                return slot;
        }
    }
    return 0;
}

bool setSlot(DateFunction *slot, DateFunction function)
{
    DWORD protection;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    *slot = function;
    DWORD unused;
    VirtualProtect(slot, sizeof *slot, protection, &unused);
    return true;
}
} // namespace

namespace StandIn {

// Through each redirected module's own import.
bool ClockPrivate::pluginsAreTold(const QDate &date)
{
    const QList<Redirection> &list = redirections();
    if (list.isEmpty())
        return false;
    bool ours = true;
    for (int i = 0; i < list.size() && ours; ++i)
        ours = list.at(i).slot && (*list.at(i).slot)() == date;
    return ours;
}

bool Clock::redirect(void *module)
{
    Redirection redirection;
    redirection.module = static_cast<HMODULE>(module);
    redirection.slot = module ? importSlot(redirection.module) : 0;
    if (redirection.slot && !setSlot(redirection.slot, clockDate()))
        redirection.slot = 0;
    redirections().append(redirection);
    return redirection.slot != 0;
}

void Clock::restore(void *module)
{
    QList<Redirection> &list = redirections();
    int last = -1;
    int holders = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).module == module) {
            last = i;
            ++holders;
        }
    }
    if (last < 0)
        return;
    DateFunction *const slot = list.at(last).slot;
    list.removeAt(last);
    if (slot && holders == 1)
        setSlot(slot, qtCurrentDate());
}

} // namespace StandIn
