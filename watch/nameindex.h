// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_NAMEINDEX_H
#define BONAVO_NAMEINDEX_H

#include <QtCore/QString>
#include <QtCore/QVector>

namespace Bonavo {
namespace Internal {

// A set of display names, compared exactly, whose lookup costs the same
// however many it holds. The scan looks up every birthday on the rosters at
// every tick, nearly always in vain, so a lookup must cost little more than
// making one small number from the name.
class NameIndex
{
public:
    NameIndex();

    bool contains(const QString &name) const;
    void insert(const QString &name);
    void clear();

    // The work one lookup of a name does: the slots it reads and the names
    // it compares with. Lets the index be judged by what it does rather
    // than by a clock.
    struct Cost
    {
        int probes;
        int comparisons;
    };
    Cost lookupCost(const QString &name) const;

private:
    bool find(const QString &name, Cost *cost) const;
    static uint hashOf(const QString &name);
    void place(const QString &name, uint hash);

    // Open addressing over a power of two of slots, at most half of them
    // used; empty until the first name comes. A slot's hash is never 0, and
    // 0 marks a free slot: a lookup goes over the small numbers only and
    // reads a name only where the hash is the same.
    QVector<uint> m_hashes;
    QVector<QString> m_names;
    int m_count;
};

// A contact's key, its account's id with its own, in a text no other pair
// of ids makes.
QString contactKey(const QString &accountId, const QString &contactId);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_NAMEINDEX_H
