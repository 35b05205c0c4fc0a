// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "birthdaywatch.h"

#include "watchtexts.h"

#include <kelvoaccountconnection.h>
#include <kelvobuddycontact.h>
#include <kelvoprotocol.h>

namespace Bonavo {
namespace Internal {

void BirthdayWatch::celebrateToday(const KelvoBuddyContact &contact, KelvoAccountConnection *account,
                                   const QString &key, QTextCodec *codec, const KelvoField &grupa,
                                   const KelvoField &bday)
{
    // Each host call may run the event loop; after a reset from in there
    // the contact is no one's business until the next tick.
    const int resetCount = m_resets;
    notifyUser(contact.getDisplay() + m_context.fromCp1250(codec, Cp1250::todayTail));
    if (resetSince(resetCount))
        return;
    writeLog("Notification that Contact have birthday today sent \n");

    const KelvoField wish = m_context.setting(WatchContext::Wish);
    const KelvoField autoSend = m_context.setting(WatchContext::AutoSend);
    if (resetSince(resetCount))
        return;
    writeLog("Kelvo Filed read \n");

    // An empty text is no wish: sending it would tell the user of wishes
    // the contact never gets.
    const QString text = wish.getText();
    if (autoSend.isChecked() && !text.isEmpty()) {
        writeLog("Auto Sending Wishes option selected \n");
        // A contact is wished once a date, by account and id: neither a
        // reload of the plugin, a new display name nor a clock put back
        // sends the same wish again. A contact without an id names no one
        // and is known by its name, as the register knows it, so that two
        // of them on one account are wished each.
        const QString contactId = contact.getId();
        const QString wishKey = QString::number(m_scanDate.toJulianDay()) + QLatin1Char(contactId.isEmpty() ? '~' : ':')
                                + contactKey(account->getId(), contactId.isEmpty() ? contact.getDisplay() : contactId);
        KelvoProtocol *protocol = m_context.wishSent(wishKey) ? 0 : account->getProtocol();
        if (protocol) {
            // Counted before it goes: the send may run the event loop.
            m_context.recordWish(wishKey);
            protocol->sendMessage(account, contact.getId(), text, "Kelvo", "");
            if (resetSince(resetCount))
                return;
            writeLog("Wishes sent....\n");
            notifyUser(m_context.fromCp1250(codec, Cp1250::wishesSentHead) + contact.getDisplay());
            if (resetSince(resetCount))
                return;
            writeLog("Notufication about sent wishes sent \n");
        }
    }

    if (bday.isChecked()) {
        writeLog("Marking contact that have birthday today option selected \n");
        if (!markContact(contact, m_context.fromCp1250(codec, Cp1250::todayMark), codec, resetCount))
            return;
        writeLog("Contact that have birthday today marked on roster \n");
    }

    if (grupa.isChecked()) {
        writeLog("Adding Contact that have birthday today to special group option selected \n");
        if (m_groups.today.isValid()) {
            writeLog("Buddy is valid \n");
            if (!addGroupEntry(contact, m_context.fromCp1250(codec, Cp1250::todayMark), m_groups.today, resetCount))
                return;
            writeLog("Contact that have birthday today added to special group \n");
        }
    }

    addToBdb(contact.getDisplay(), key);
    writeLog("Contact added to DB, user will not be notified again today\n");
}

} // namespace Internal
} // namespace Bonavo
