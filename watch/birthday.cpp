#include "bonavoplugin.h"

#include "log.h"
#include "statics.h"
#include "texts.h"

#include <kelvoaccountconnection.h>
#include <kelvoprotocol.h>

#include <QtCore/QTextCodec>

using namespace Bonavo::Internal;

void BonavoPlugin::celebrateToday(const KelvoBuddyContact &contact, KelvoAccountConnection *account,
                                  const KelvoField &grupa, const KelvoField &bday, QTextCodec *codec,
                                  const QString &todayTail)
{
    notifyUser(contact.getDisplay() + todayTail);
    writeLog("Notification that Contact have birthday today sent \n");

    const KelvoField wish = getPluginPref("msg_wish");
    const KelvoField autoSend = getPluginPref("auto_send_wish");
    writeLog("Kelvo Filed read \n");

    if (autoSend.isChecked() == true) {
        writeLog("Auto Sending Wishes option selected \n");
        // A contact is wished once a day, by account and id: neither a reload
        // of the plugin nor a new display name sends the same wish again.
        const QString contactId = contact.getId();
        KelvoProtocol *protocol = wishedToday(account, contactId) ? 0 : account->getProtocol();
        if (protocol) {
            protocol->sendMessage(account, contactId, wish.getText(), "Kelvo", "");
            rememberWish(account, contactId);
            writeLog("Wishes sent....\n");
            notifyUser(codec->toUnicode(Cp1250::wishesSentHead) + contact.getDisplay());
            writeLog("Notufication about sent wishes sent \n");
        }
    }

    if (bday.isChecked() == true) {
        writeLog("Marking contact that have birthday today option selected \n");
        markContact(contact, codec->toUnicode(Cp1250::todayMark));
        writeLog("Contact that have birthday today marked on roster \n");
    }

    if (grupa.isChecked() == true) {
        writeLog("Adding Contact that have birthday today to special group option selected \n");
        if (groupToday.isValid()) {
            writeLog("Buddy is valid \n");
            addGroupEntry(contact, codec->toUnicode(Cp1250::todayMark), groupToday);
            writeLog("Contact that have birthday today added to special group \n");
        }
    }

    addToBdb(contact.getDisplay());
    writeLog("Contact added to DB, user will not be notified again today\n");
}

bool BonavoPlugin::wishedToday(const KelvoAccountConnection *account, const QString &contactId)
{
    if (wishDate != scanDate) {
        wished.clear();
        wishDate = scanDate;
    }
    return wished.contains(qMakePair(account->getId(), contactId));
}

void BonavoPlugin::rememberWish(const KelvoAccountConnection *account, const QString &contactId)
{
    wished.append(qMakePair(account->getId(), contactId));
}
