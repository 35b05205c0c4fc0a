// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "record.h"

namespace StandIn {

// The first field with the key wins, and an absent key gives an invalid QVariant. As with()
// appends without checking for duplicates, with("a", 1).with("a", 2) still yields 1 here.
QVariant Call::value(const QString &key) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).first == key)
            return fields.at(i).second;
    }
    return QVariant();
}

Call &Call::with(const QString &key, const QVariant &value)
{
    fields.append(qMakePair(key, value));
    return *this;
}

Record &Record::instance()
{
    static Record record;
    return record;
}

// A limit of 0 stores nothing, yet the observer and a pending action still run. The action comes
// last, so the call is already recorded and observed.
void Record::append(const Call &call)
{
    if (m_kept != 0) {
        m_calls.append(call);
        trim();
    }
    if (m_observer)
        m_observer(call);
    runActionFor(call.ev);
}

// An unkept query runs its pending action but bypasses both the list and the observer.
void Record::ask(const Call &call)
{
    if (m_hostSide > 0)
        return;
    if (m_queriesKept)
        append(call);
    else
        runActionFor(call.ev);
}

void Record::setQueriesKept(bool kept)
{
    m_queriesKept = kept;
}

bool Record::hasActionFor(QLatin1String ev) const
{
    for (int i = 0; i < m_inside.size(); ++i) {
        if (m_inside.at(i).first == ev)
            return true;
    }
    return false;
}

// A depth, not a flag: rosterSnapshot() calls groups() inside its own scope, and queries must stay
// muted after the inner one ends.
void Record::enterHostSide()
{
    ++m_hostSide;
}

void Record::leaveHostSide()
{
    --m_hostSide;
}

void Record::runActionFor(const QString &ev)
{
    for (int i = 0; i < m_inside.size(); ++i) {
        if (m_inside.at(i).first == ev) {
            // Taken out before it runs, so it fires once even if it raises the same event; it may
            // also change m_inside, hence the break.
            const std::function<void()> action = m_inside.takeAt(i).second;
            action();
            break;
        }
    }
}

const QList<Call> &Record::calls() const
{
    return m_calls;
}

QList<Call> Record::callsOf(const QString &ev) const
{
    QList<Call> result;
    for (const Call &call : m_calls) {
        if (call.ev == ev)
            result.append(call);
    }
    return result;
}

int Record::size() const
{
    return m_calls.size();
}

void Record::clear()
{
    m_calls.clear();
}

void Record::setObserver(const std::function<void(const Call &)> &observer)
{
    m_observer = observer;
}

void Record::runInside(const QString &ev, const std::function<void()> &action)
{
    for (int i = 0; i < m_inside.size(); ++i) {
        if (m_inside.at(i).first == ev)
            m_inside.removeAt(i--);
    }
    m_inside.append(qMakePair(ev, action));
}

void Record::dropInside()
{
    m_inside.clear();
}

// Lowering the limit drops the oldest calls at once: with A, B, C held, setKept(2) leaves B, C.
void Record::setKept(int calls)
{
    m_kept = calls < 0 ? KeepAll : calls;
    trim();
}

int Record::kept() const
{
    return m_kept;
}

void Record::trim()
{
    if (m_kept == KeepAll)
        return;
    while (m_calls.size() > m_kept)
        m_calls.removeFirst();
}

} // namespace StandIn
