// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "reminders.h"

#include "birthdaywatch.h"
#include "watchtexts.h"

#include <kelvobuddy.h>
#include <kelvobuddycontact.h>
#include <kelvobuddycustom.h>
#include <kelvoplugin.h>
#include <kelvoroster.h>

#include <QtCore/QHash>

namespace Bonavo {
namespace Internal {

const AdvanceReminder reminder14 = {
    " ma za 14 dni urodziny !",
    mark14,
    {
        "Contact has bithday for 14 days \n",
        "Notification sent that contact has bithday for 14 days \n",
        "Marking on roster option is selected..\n",
        "Contact marked on roster that it has birthdays for 14 days \n",
        "Adding Contacts that has bithday for 14 day to special group option is selected \n",
        "buddy is valid :) \n",
        "added contact that has birthday for 14 to special group on roster \n",
        "Contact added to DB - user will not be notified again, returning \n",
    },
};

const AdvanceReminder reminder7 = {
    " ma za 7 dni urodziny !",
    mark7,
    {
        "Contact has birthday for 7 days \n",
        "Notification sent that contact has birthday for 7 days \n",
        "Marking on roster that contact has birthday for 7 days option is selected \n",
        "Contact has been marked that it has birthday for 7 days \n",
        "Adding Contacts that have birthday for 7 days to special group option selected\n",
        "Buddy is valid \n",
        "Contact Added to group grouping contacts that have birtday for 7 days \n",
        "Contact added to DB, user will not be notified again today - returning function \n",
    },
};

void BirthdayWatch::notifyUser(const QString &text)
{
    m_plugin.postNotification("info_notify", "Bonavo Plugin", text, m_plugin.getIndexedText(0), "", KelvoPluginAction(),
                              QList<KelvoArg>());
}

bool BirthdayWatch::markContact(const KelvoBuddyContact &contact, const QString &suffix, QTextCodec *codec,
                                int resetCount)
{
    const KelvoBuddy buddy(contact);
    KelvoRoster *roster = KelvoRoster::getInstance();
    // A reset from inside the question has taken the marks off already.
    if (resetSince(resetCount))
        return false;
    const QString marked = buddy.getDisplay() + suffix;
    roster->renameBuddy(buddy, marked);
    if (!resetSince(resetCount))
        return true;
    // A messenger whose rename waits (a dialog, its server) and runs its
    // event loop meanwhile gives the entry the new name only after the reset
    // that came from there looked for marks: the name goes back as the reset
    // would have left it, and nothing of the plugin outlives its clean-up.
    if (buddy.getDisplay() == marked)
        roster->renameBuddy(buddy, restoredName(marked, m_context.fromCp1250(codec, Cp1250::todayMark)));
    return false;
}

bool BirthdayWatch::addGroupEntry(const KelvoBuddyContact &contact, const QString &suffix, const KelvoBuddyGroup &group,
                                  int resetCount)
{
    QString name = contact.getDisplay();
    name.remove(suffix, Qt::CaseInsensitive);
    QHash<QString, KelvoArg> customArgs;
    customArgs.insert("", KelvoArg(0));
    KelvoRoster *roster = KelvoRoster::getInstance();
    if (resetSince(resetCount))
        return false;
    const KelvoBuddyCustom entry = roster->addCustom(name, group.getDisplay(), "", m_plugin.getPluginId(), customArgs,
                                                     "", "", "");
    if (!resetSince(resetCount))
        return true;
    // A messenger that runs its event loop before it adds the entry adds it
    // after the reset that came from there took the plugin's entries off.
    roster->removeCustom(entry);
    return false;
}

void BirthdayWatch::remindInAdvance(const AdvanceReminder &reminder, const KelvoBuddyGroup &group,
                                    const KelvoBuddyContact &contact, const QString &key, QTextCodec *codec,
                                    const KelvoField &grupa, const KelvoField &bday)
{
    // Each host call may run the event loop; after a reset from in there
    // the contact is no one's business until the next tick.
    const int resetCount = m_resets;
    writeLog(reminder.log[0]);
    notifyUser(contact.getDisplay() + reminder.notificationTail);
    if (resetSince(resetCount))
        return;
    writeLog(reminder.log[1]);

    if (bday.isChecked()) {
        writeLog(reminder.log[2]);
        if (!markContact(contact, QString(reminder.mark), codec, resetCount))
            return;
        writeLog(reminder.log[3]);
    }
    if (grupa.isChecked()) {
        writeLog(reminder.log[4]);
        if (group.isValid()) {
            writeLog(reminder.log[5]);
            if (!addGroupEntry(contact, m_context.fromCp1250(codec, reminder.mark), group, resetCount))
                return;
            writeLog(reminder.log[6]);
        }
    }

    addToBdb(contact.getDisplay(), key);
    writeLog(reminder.log[7]);
}

} // namespace Internal
} // namespace Bonavo
