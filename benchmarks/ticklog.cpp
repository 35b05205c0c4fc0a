// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "ticklog.h"

#include "benchroster.h"

#include <pluginfixture.h>

#include <QtCore/QVector>

#include <functional>

namespace Bench {

namespace {

typedef std::function<void(KelvoAccountConnection *)> Populate;

QByteArray logAfterTicks(int ticks, const QDate &today, const Populate &populate)
{
    PluginFixture host(today);
    if (!host.isLoaded())
        qFatal("%s", qPrintable(host.loadError()));
    populate(host.addAccount("gg/1"));
    host.load();
    host.tick(ticks);
    host.unload();
    return host.log();
}

// The log after one tick is load, tick, unload; after two it is load, tick,
// tick, unload. The second tick is what lies between their common start
// (cut back to a whole line) and the unload's lines.
QByteArray secondTick(const QDate &today, const Populate &populate)
{
    const QByteArray one = logAfterTicks(1, today, populate);
    const QByteArray two = logAfterTicks(2, today, populate);
    int common = 0;
    while (common < one.size() && one.at(common) == two.at(common))
        ++common;
    // The second tick's first line and the unload's may begin alike, so the shared part can end
    // inside a line. With lines L, T, U against L, T, T, U it ends after the first T, and the
    // slice returned is the second T.
    common = common > 0 ? one.lastIndexOf('\n', common - 1) + 1 : 0;
    const int tickSize = two.size() - one.size();
    // After the extra bytes the longer log must end just as the shorter one does; if not, the
    // difference is no single tick and the result is empty.
    if (tickSize <= 0 || two.mid(common + tickSize) != one.mid(common))
        return QByteArray();
    return two.mid(common, tickSize);
}

Populate contacts(int first, int count, const QDate &today)
{
    return [=](KelvoAccountConnection *account) { addContacts(account, first, count, today); };
}

} // namespace

QByteArray steadyTickLog(int count, const QDate &today)
{
    const QByteArray head = secondTick(today, contacts(0, 0, today));
    QVector<QByteArray> lines(KindCount);
    for (int kind = 0; kind < KindCount; ++kind) {
        const QByteArray tick = secondTick(today, contacts(firstIndexOf(ContactKind(kind)), 1, today));
        if (head.isEmpty() || !tick.startsWith(head))
            qFatal("the plugin's log does not show one tick after another");
        // What follows the empty roster's lines belongs to the one contact; it is empty for a kind
        // that logs nothing.
        lines[kind] = tick.mid(head.size());
    }

    qint64 size = head.size();
    // Summed first so that the appends below fill one allocation.
    for (int i = 0; i < count; ++i)
        size += lines.at(kindOf(i)).size();
    QByteArray result;
    result.reserve(int(size));
    result += head;
    for (int i = 0; i < count; ++i)
        result += lines.at(kindOf(i));
    return result;
}

QByteArray capturedTickLog(int count, const QDate &today)
{
    return secondTick(today, contacts(0, count, today));
}

} // namespace Bench
