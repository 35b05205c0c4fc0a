#include "birthdaywatch.h"

#include "birthdaydate.h"
#include "reminders.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvobuddycontact.h>
#include <kelvoroster.h>

namespace Bonavo {
namespace Internal {

namespace {
// The id a tick asks for again and again, made into text once.
const QString &birthdayId()
{
    static const QString id("birthday");
    return id;
}
} // namespace

BirthdayWatch::BirthdayWatch(KelvoPlugin &plugin, WatchContext &context, const SpecialGroups &groups)
    : plugin(plugin), context(context), groups(groups), busy(false), resets(0)
{
}

void BirthdayWatch::tick()
{
    // A host call that runs the event loop may deliver the next timer event
    // from inside this one; the caller asks isBusy() first.
    busy = true;
    scan();
    busy = false;
}

void BirthdayWatch::scan()
{
    writeLog("Timer Event()....\n");
    KelvoRoster *roster = KelvoRoster::getInstance();
    KelvoAccountManager *accounts = KelvoAccountManager::getInstance();
    writeLog("Got Kelvo Roster and KAM instance.... \n");

    // One date for the whole tick, so that the reset and every contact's
    // distance agree even when a tick runs across midnight.
    const QDate previous = scanDate;
    scanDate = QDate::currentDate();
    const int resetsBefore = resets;
    int ownResets = 0;
    // After every tick lastScanDate is the text of that tick's date, so the
    // text, costly to make, is wanted only when the date has moved.
    if (scanDate != previous) {
        const QString today = scanDate.toString("yyyy-MM-dd");
        if (today != lastScanDate) {
            lastScanDate = today;
            reset();
            ++ownResets;
            writeLog("Detected changed date - cleared plugin db...\n");
        }
    }

    // A reset from inside a host call below ends the tick there; so does an
    // unload, a quit or a load from inside the reset's own, each of which
    // runs a reset of its own.
    if (resets != resetsBefore + ownResets)
        return;
    const int resetCount = resets;
    const BirthdayCalendar calendar(scanDate);
    const QList<KelvoAccountConnection *> logged = accounts->getLoggedInAccounts();
    for (int a = 0; a < logged.size(); ++a) {
        KelvoAccountConnection *account = logged.at(a);
        firstSight(account);
        if (resetSince(resetCount))
            return;
        writeLog("KAM - logged in account loop... \n");

        const QList<KelvoBuddy> entries = roster->getBuddiesForAccount(account);
        for (int e = 0; e < entries.size(); ++e) {
            const KelvoBuddyContact contact(entries.at(e));
            writeLog("KBC in KR loop \n");
            if (!contact.isValid())
                continue;
            writeLog("Still inside KBC loop - Buddy is valid...\n");

            const QList<KelvoField> extra = contact.getExtraInfo();
            for (int f = 0; f < extra.size(); ++f) {
                const KelvoField &field = extra.at(f);
                writeLog("KF loop...\n");
                if (field.getId() != birthdayId())
                    continue;
                writeLog("detected birthday field\n");
                const QDate birth = field.getDate();
                if (birth.isNull())
                    continue;
                writeLog("bithday field is not null - further processing will occur \n");

                const NextBirthday birthday = calendar.next(birth);
                writeLog("got cur date \n");

                const KelvoField grupa = context.setting(WatchContext::Groups);
                const KelvoField bday = context.setting(WatchContext::Marks);
                const KelvoField minAge = context.setting(WatchContext::MinAge);
                if (resetSince(resetCount))
                    return;
                writeLog("got KelvoField \n");

                if (birthday.age < minAge.getIntValue())
                    continue;
                writeLog("Contact is within selcted age \n");

                // Only a contact due a reminder today can have been handled
                // today under another name: the key, costly to make, is made
                // for those alone. An empty id names no one, and such a
                // contact is known by its name alone.
                const bool due = birthday.days == 14 || birthday.days == 7 || birthday.days == 0;
                const QString contactId = due ? contact.getId() : QString();
                const QString key = contactId.isEmpty() ? QString() : contactKey(account->getId(), contactId);
                if (!checkBdb(contact.getDisplay(), key))
                    continue;
                writeLog("Contact does not exist in DB \n");

                // Nearly every field ends here; the texts, costly to decode,
                // are decoded only for the one contact a tick hands on.
                if (birthday.days == 14) {
                    remindInAdvance(reminder14, groups.in14, contact, key, grupa, bday);
                    return;
                }
                if (birthday.days == 7) {
                    remindInAdvance(reminder7, groups.in7, contact, key, grupa, bday);
                    return;
                }
                if (birthday.days == 0) {
                    writeLog("Contact has birthday today \n");
                    celebrateToday(contact, account, key, grupa, bday);
                    return;
                }
            }
        }
    }
}

} // namespace Internal
} // namespace Bonavo
