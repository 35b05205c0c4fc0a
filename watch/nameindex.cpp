// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "nameindex.h"

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {
// 2^64 over the golden ratio, in two halves: C++98 has no 64-bit literal.
const quint64 multiplier = (quint64(0x9E3779B9) << 32) | 0x7F4A7C15;
const int firstCapacity = 64;
// Where the library was loaded, which differs from one run of the messenger
// to the next: names chosen so that they share a slot in one run need not
// in another.
const char seedAnchor = 0;
const quint64 seed = quint64(reinterpret_cast<quintptr>(&seedAnchor)) * multiplier;
} // namespace

NameIndex::NameIndex() : m_count(0) {}

// Four UTF-16 units at a time: a display name takes a few multiplications.
uint NameIndex::hashOf(const QString &name)
{
    const ushort *unit = reinterpret_cast<const ushort *>(name.constData());
    int left = name.size();
    quint64 hash = (quint64(left) ^ seed) * multiplier;
    for (; left >= 4; left -= 4, unit += 4) {
        quint64 word;
        memcpy(&word, unit, sizeof word);
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    quint64 tail = 0;
    for (int i = 0; i < left; ++i)
        tail = (tail << 16) | unit[i];
    hash = (hash ^ tail) * multiplier;
    const uint folded = uint(hash ^ (hash >> 32));
    return folded != 0 ? folded : 1;
}

bool NameIndex::contains(const QString &name) const
{
    return find(name, 0);
}

NameIndex::Cost NameIndex::lookupCost(const QString &name) const
{
    Cost cost = {0, 0};
    find(name, &cost);
    return cost;
}

bool NameIndex::find(const QString &name, Cost *cost) const
{
    if (m_count == 0)
        return false;
    const uint hash = hashOf(name);
    const uint mask = uint(m_hashes.size() - 1);
    const uint *hashes = m_hashes.constData();
    for (uint i = hash & mask;; i = (i + 1) & mask) {
        if (cost)
            ++cost->probes;
        if (hashes[i] == 0)
            return false;
        if (hashes[i] != hash)
            continue;
        if (cost)
            ++cost->comparisons;
        if (m_names.at(int(i)) == name)
            return true;
    }
}

void NameIndex::insert(const QString &name)
{
    if (contains(name))
        return;
    if (2 * (m_count + 1) > m_hashes.size()) {
        const QVector<uint> oldHashes = m_hashes;
        const QVector<QString> oldNames = m_names;
        const int capacity = qMax(firstCapacity, 2 * oldHashes.size());
        m_hashes = QVector<uint>(capacity, 0);
        m_names = QVector<QString>(capacity);
        for (int i = 0; i < oldHashes.size(); ++i) {
            if (oldHashes.at(i) != 0)
                place(oldNames.at(i), oldHashes.at(i));
        }
    }
    place(name, hashOf(name));
    ++m_count;
}

void NameIndex::place(const QString &name, uint hash)
{
    const uint mask = uint(m_hashes.size() - 1);
    uint i = hash & mask;
    while (m_hashes.at(int(i)) != 0)
        i = (i + 1) & mask;
    m_hashes[int(i)] = hash;
    m_names[int(i)] = name;
}

QString contactKey(const QString &accountId, const QString &contactId)
{
    return QString::number(accountId.size()) + QLatin1Char(':') + accountId + contactId;
}

void NameIndex::clear()
{
    m_hashes = QVector<uint>();
    m_names = QVector<QString>();
    m_count = 0;
}

} // namespace Internal
} // namespace Bonavo
