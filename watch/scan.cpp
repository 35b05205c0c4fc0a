// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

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
    : m_plugin(plugin), m_context(context), m_groups(groups), m_busy(false), m_resets(0)
{
}

void BirthdayWatch::tick()
{
    // A host call that runs the event loop may deliver the next timer event
    // from inside this one; the caller asks isBusy() first.
    m_busy = true;
    scan();
    m_busy = false;
}

void BirthdayWatch::scan()
{
    writeLog("Timer Event()....\n");
    // A reset from inside these two ends the tick before the day's reset
    // could run after it, into the log of a load made there.
    const int resetsAtStart = m_resets;
    KelvoRoster *roster = KelvoRoster::getInstance();
    KelvoAccountManager *accounts = KelvoAccountManager::getInstance();
    if (resetSince(resetsAtStart))
        return;
    writeLog("Got Kelvo Roster and KAM instance.... \n");
    if (!turnDate())
        return;

    // A reset from inside a host call below ends the tick there.
    const int resetCount = m_resets;
    const BirthdayCalendar calendar(m_scanDate);
    const QList<KelvoAccountConnection *> logged = accounts->getLoggedInAccounts();
    for (int a = 0; a < logged.size(); ++a) {
        if (scanAccount(roster, logged.at(a), calendar, resetCount) != Next)
            return;
    }
}

bool BirthdayWatch::turnDate()
{
    // One date for the whole tick, so that the reset and every contact's
    // distance agree even when a tick runs across midnight.
    const QDate previous = m_scanDate;
    m_scanDate = m_context.today();
    // After every tick lastScanDate is the text of that tick's date, so the
    // text, costly to make, is wanted only when the date has moved.
    if (m_scanDate == previous)
        return true;
    const QString today = m_scanDate.toString("yyyy-MM-dd");
    if (today == lastScanDate)
        return true;
    lastScanDate = today;
    const int resetCount = m_resets;
    reset();
    writeLog("Detected changed date - cleared plugin db...\n");
    // An unload, a quit or a load from inside the reset's host calls ends
    // the tick: each runs a reset of its own.
    return !resetSince(resetCount + 1);
}

BirthdayWatch::Step BirthdayWatch::scanAccount(KelvoRoster *roster, KelvoAccountConnection *account,
                                               const BirthdayCalendar &calendar, int resetCount)
{
    firstSight(account);
    if (resetSince(resetCount))
        return Stop;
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
            const Step step = scanField(extra.at(f), contact, account, calendar, resetCount);
            if (step != Next)
                return step;
        }
    }
    return Next;
}

BirthdayWatch::Step BirthdayWatch::scanField(const KelvoField &field, const KelvoBuddyContact &contact,
                                             KelvoAccountConnection *account, const BirthdayCalendar &calendar,
                                             int resetCount)
{
    writeLog("KF loop...\n");
    if (field.getId() != birthdayId())
        return Next;
    writeLog("detected birthday field\n");
    const QDate birth = field.getDate();
    if (birth.isNull())
        return Next;
    writeLog("bithday field is not null - further processing will occur \n");

    const NextBirthday birthday = calendar.next(birth);
    writeLog("got cur date \n");

    const KelvoField grupa = m_context.setting(WatchContext::Groups);
    const KelvoField bday = m_context.setting(WatchContext::Marks);
    const KelvoField minAge = m_context.setting(WatchContext::MinAge);
    if (resetSince(resetCount))
        return Stop;
    writeLog("got KelvoField \n");

    if (birthday.age < minAge.getIntValue())
        return Next;
    writeLog("Contact is within selcted age \n");
    return handOn(birthday.days, contact, account, grupa, bday);
}

BirthdayWatch::Step BirthdayWatch::handOn(qint64 days, const KelvoBuddyContact &contact,
                                          KelvoAccountConnection *account, const KelvoField &grupa,
                                          const KelvoField &bday)
{
    // Only a contact due a reminder today can have been handled today under
    // another name: the key, costly to make, is made for those alone. An
    // empty id names no one, and such a contact is known by its name alone.
    const bool due = days == 14 || days == 7 || days == 0;
    const QString contactId = due ? contact.getId() : QString();
    const QString key = contactId.isEmpty() ? QString() : contactKey(account->getId(), contactId);
    if (!checkBdb(contact.getDisplay(), key))
        return Next;
    writeLog("Contact does not exist in DB \n");

    // Nearly every field ends here. The codec, costly to look up (Qt 5 asks
    // ICU for the name every time), is looked up only for the one contact
    // a tick hands on, once, and the reminder decodes all its texts through
    // it: a turn of an account that hands no one on decodes nothing.
    if (!due)
        return Next;
    QTextCodec *codec = m_context.cp1250();
    switch (days) {
    case 14:
        remindInAdvance(reminder14, m_groups.in14, contact, key, codec, grupa, bday);
        return Handled;
    case 7:
        remindInAdvance(reminder7, m_groups.in7, contact, key, codec, grupa, bday);
        return Handled;
    case 0:
        writeLog("Contact has birthday today \n");
        celebrateToday(contact, account, key, codec, grupa, bday);
        return Handled;
    default:
        return Next;
    }
}

} // namespace Internal
} // namespace Bonavo
