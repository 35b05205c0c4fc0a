// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "birthdaywatch.h"

#include "watchtexts.h"

#include <kelvoaccountconnection.h>
#include <kelvoaccountmanager.h>
#include <kelvobuddycustom.h>
#include <kelvoplugin.h>
#include <kelvoroster.h>

namespace Bonavo {
namespace Internal {
namespace {

struct Mark
{
    QString text;
    const char *found;
};

const int markKinds = 3;

// The name without any mark, also those that taking marks out closes up
// (" * urodziny za 1", a mark, "4 dni"), in one pass: the name is copied a
// character at a time and a mark that then ends the copy is dropped from it
// at once. No mark ends with a character another begins with, so at most one
// can end at any point, and a tail checked once becomes a mark only through
// what is appended after it. Letter case is ignored as contains() ignores it.
QString withoutMarks(const QString &name, const Mark *marks, bool *taken)
{
    QString kept;
    kept.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        kept.append(name.at(i));
        for (int m = 0; m < markKinds; ++m) {
            const int length = marks[m].text.size();
            if (kept.size() >= length
                && QStringRef(&kept, kept.size() - length, length).compare(marks[m].text, Qt::CaseInsensitive) == 0) {
                kept.chop(length);
                taken[m] = true;
                break;
            }
        }
    }
    return kept;
}

// What QString::remove() of the mark, ignoring case, gives, in one pass
// over the name: Qt 4's moves the rest of the name back for every
// occurrence. A mark never overlaps itself, so each occurrence is one of the
// name as it was.
QString withoutEvery(const QString &name, const QString &mark)
{
    QString kept;
    kept.reserve(name.size());
    int from = 0;
    for (int at; (at = name.indexOf(mark, from, Qt::CaseInsensitive)) >= 0; from = at + mark.size())
        kept += name.midRef(from, at - from);
    kept += name.midRef(from);
    return kept;
}

bool hasMark(const QString &name, const Mark *marks)
{
    for (int m = 0; m < markKinds; ++m) {
        if (name.contains(marks[m].text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString BirthdayWatch::restoredName(const QString &name, const QString &todayMark)
{
    const Mark marks[markKinds] = {{QString(mark14), 0}, {QString(mark7), 0}, {todayMark, 0}};
    QString restored = name;
    for (int m = 0; m < markKinds; ++m)
        restored = withoutEvery(restored, marks[m].text);
    if (restored.size() == name.size() || !hasMark(restored, marks))
        return restored;
    bool taken[markKinds] = {false, false, false};
    return withoutMarks(restored, marks, taken);
}

void BirthdayWatch::reset()
{
    // Counted first: a host call inside the reset may run the event loop,
    // and a branch under way below it must still end.
    ++m_resets;
    const bool nested = m_busy;
    m_busy = true;
    Clear_grupy();
    ClearMarks();
    ClearBDB();
    m_busy = nested;
}

void BirthdayWatch::Clear_grupy()
{
    writeLog("Clear_grupy()\n");
    KelvoRoster *roster = KelvoRoster::getInstance();
    const QList<KelvoBuddyCustom> entries = roster->getCustomBuddiesByOwner(m_plugin.getPluginId());
    for (int i = 0; i < entries.size(); ++i) {
        writeLog("KBC loop by owner \n");
        roster->removeCustom(KelvoBuddyCustom(entries.at(i)));
    }
}

void BirthdayWatch::ClearMarks()
{
    clearMarksOf(0);
}

void BirthdayWatch::firstSight(KelvoAccountConnection *account)
{
    const QString id = account->getId();
    if (m_resetAccounts.contains(id))
        return;
    m_resetAccounts.insert(id);
    clearMarksOf(account);
}

void BirthdayWatch::clearMarksOf(KelvoAccountConnection *only)
{
    writeLog("Clearing all changes made by plugin.... \n");
    KelvoRoster *roster = KelvoRoster::getInstance();
    KelvoAccountManager *manager = KelvoAccountManager::getInstance();
    writeLog("Kelvo Roster Kelvo Account Manager..\n");
    QTextCodec *codec = m_context.cp1250();
    QList<KelvoAccountConnection *> logged;
    if (only) {
        logged << only;
    } else {
        logged = manager->getLoggedInAccounts();
        // An account logged out now keeps what it carries until a tick finds
        // it logged in again.
        m_resetAccounts.clear();
        for (int a = 0; a < logged.size(); ++a)
            m_resetAccounts.insert(logged.at(a)->getId());
    }

    // Tested in this order; a name may carry more than one kind (one left on
    // an account that was logged out at a reset, say), and every kind found
    // comes off in this one pass.
    const Mark marks[markKinds] = {
        {QString(mark14), "Found bdy14 modification .. clearing ...\n"},
        {QString(mark7), "Found bdy7 modofication.. clearing ... \n"},
        {m_context.fromCp1250(codec, Cp1250::todayMark), "Found bdy0 modification.. clearing ... \n"},
    };

    for (int a = 0; a < logged.size(); ++a) {
        writeLog("KAM loop.\n");
        const QList<KelvoBuddy> entries = roster->getBuddiesForAccount(logged.at(a));
        for (int e = 0; e < entries.size(); ++e) {
            const KelvoBuddy &entry = entries.at(e);
            writeLog("KB loop \n");
            const int length = entry.getDisplay().size();
            for (int m = 0; m < markKinds; ++m) {
                if (!entry.getDisplay().contains(marks[m].text, Qt::CaseInsensitive))
                    continue;
                writeLog(marks[m].found);
                roster->renameBuddy(entry, withoutEvery(entry.getDisplay(), marks[m].text));
                writeLog("Cleared.\n");
            }

            // Taking marks out can close up others from the text around them.
            // Going over the name again for each would take as many renames
            // as the name has marks inside marks, and time growing with the
            // square of its length: the rest comes off in memory, in one more
            // rename. A host that kept the name has closed up nothing.
            const QString name = entry.getDisplay();
            if (name.size() >= length || !hasMark(name, marks))
                continue;
            bool taken[markKinds] = {false, false, false};
            const QString restored = withoutMarks(name, marks, taken);
            for (int m = 0; m < markKinds; ++m) {
                if (taken[m])
                    writeLog(marks[m].found);
            }
            roster->renameBuddy(entry, restored);
            writeLog("Cleared.\n");
        }
    }
}

} // namespace Internal
} // namespace Bonavo
