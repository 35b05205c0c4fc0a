// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "birthdaywatch.h"

namespace Bonavo {
namespace Internal {

bool BirthdayWatch::checkBdb(QString name, const QString &key)
{
    writeLog("Checking if contact is in db ....\n");
    // A busy birthday day fills the register, and every birthday field of
    // every tick is looked up in it. A contact the host renamed after its
    // turn is still in it by its key; an empty key is looked up by name only.
    if (m_bdbIndex.contains(name) || (!key.isEmpty() && m_bdbKeys.contains(key))) {
        writeLog("Contact is in DB - theres no need to notify user, already notified \n");
        return false;
    }
    writeLog("Theres no such Contact in DB, user will be notified according to selected options \n");
    return true;
}

void BirthdayWatch::addToBdb(const QString &name, const QString &key)
{
    bdb.append(name);
    m_bdbIndex.insert(name);
    if (!key.isEmpty())
        m_bdbKeys.insert(key);
}

void BirthdayWatch::ClearBDB()
{
    writeLog("ClearBDB()\n");
    if (bdb.isEmpty())
        return;
    writeLog("DB not empty - clearing ...\n");
    bdb = QList<QString>();
    m_bdbIndex.clear();
    m_bdbKeys.clear();
}

} // namespace Internal
} // namespace Bonavo
