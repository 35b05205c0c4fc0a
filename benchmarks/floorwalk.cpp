// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "floorwalk.h"

#include <kelvoaccountmanager.h>
#include <kelvobuddycontact.h>
#include <kelvoroster.h>

namespace Bench {

namespace {
const qint64 fileBound = 4 * 1024 * 1024;
const int fileBufferSize = 16 * 1024;

// Counts fields, not contacts. The comparison is case-sensitive, so the roster's "Birthday" near
// misses are walked but not counted.
int birthdaysOnRosters()
{
    static const QString birthdayId = QStringLiteral("birthday");
    int found = 0;
    KelvoRoster *roster = KelvoRoster::getInstance();
    const QList<KelvoAccountConnection *> accounts = KelvoAccountManager::getInstance()->getLoggedInAccounts();
    for (KelvoAccountConnection *account : accounts) {
        const QList<KelvoBuddy> entries = roster->getBuddiesForAccount(account);
        for (const KelvoBuddy &entry : entries) {
            const KelvoBuddyContact contact(entry);
            // Unusable entries are dropped before their extra fields are asked for.
            if (!contact.isValid())
                continue;
            const QList<KelvoField> extra = contact.getExtraInfo();
            for (const KelvoField &field : extra) {
                if (field.getId() == birthdayId && !field.getDate().isNull())
                    ++found;
            }
        }
    }
    return found;
}
} // namespace

FloorWalk::FloorWalk(const QByteArray &tickLog, const QString &path)
{
    // m_file stays closed here, and that is how run() knows to write nothing.
    if (path.isEmpty())
        return;
    m_tickLog = tickLog;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot open %s", qPrintable(path));
}

int FloorWalk::run()
{
    // The walk is done whether or not the log is open; only the writing depends on the file.
    const int found = birthdaysOnRosters();
    if (!m_file.isOpen())
        return found;
    // A log of 40,000 bytes goes out as 16,384, 16,384 and 7,232.
    for (int at = 0; at < m_tickLog.size(); at += fileBufferSize) {
        const int piece = qMin(fileBufferSize, m_tickLog.size() - at);
        // Tested before each piece, so the file never passes the bound, and one tick's log may be
        // split across the restart. After it, pos() counts from zero again.
        if (m_file.pos() + piece > fileBound) {
            m_file.resize(0);
            m_file.seek(0);
        }
        m_file.write(m_tickLog.constData() + at, piece);
        m_file.flush();
    }
    return found;
}

} // namespace Bench
