// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_RECORD_H
#define STANDIN_RECORD_H

#include <kelvoglobal.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

namespace StandIn {

// One call by which a plugin changed the host or reached the user. `ev`
// names the call ("field", "connect", "addGroup", "rename", "addCustom",
// "removeCustom", "notify", "sendMessage"); the fields carry its arguments,
// in a fixed order per kind.
struct KELVO_DATA_EXPORT Call
{
    QString ev;
    QList<QPair<QString, QVariant> > fields;

    QVariant value(const QString &key) const;
    Call &with(const QString &key, const QVariant &value);
};

// Everything plugins did to the host, in order. Tests and host programs read
// it; an observer sees each call as it is appended.
//
// By default every call is kept, for the life of the process or until
// clear(). A consumer that takes each call from the observer as it comes
// (a host program that runs for days) says so with setKept(): the record
// then holds only the latest calls, as many as it was told (none for 0).
class KELVO_DATA_EXPORT Record
{
public:
    static const int KeepAll = -1;

    static Record &instance();

    void append(const Call &call);
    // A call by which a plugin only asks the host something
    // ("getRegisteredProtocols", "getPluginPref", "getLoggedInAccounts",
    // "rosterInstance", "accountManagerInstance"): it runs what runInside()
    // set for its kind, as append() does, but is kept and observed only while
    // setQueriesKept(true), so that the record of changes stays as it was.
    void ask(const Call &call);
    void setQueriesKept(bool kept);
    // Whether append(), or ask(), of a call of this kind would keep it, show
    // it to the observer or run an action for it. A host builds the call
    // only then: the plugin asks for its settings several times per contact
    // a tick, and building a call that nothing keeps costs the stand-in more
    // than the answer itself.
    // Inline, so that the question costs the caller no call when nothing
    // takes the call.
    bool takes(QLatin1String ev) const
    {
        return m_kept != 0 || m_observer || (!m_inside.isEmpty() && hasActionFor(ev));
    }
    bool takesQuery(QLatin1String ev) const
    {
        return m_hostSide == 0
               && ((m_queriesKept && (m_kept != 0 || m_observer)) || (!m_inside.isEmpty() && hasActionFor(ev)));
    }
    // Between these two, the queries are the host's own (a snapshot of its
    // roster for a test or a host program), not the plugin's: they are
    // neither kept nor set off what runInside() set. They nest.
    void enterHostSide();
    void leaveHostSide();
    const QList<Call> &calls() const;
    QList<Call> callsOf(const QString &ev) const;
    int size() const;
    void clear();

    void setObserver(const std::function<void(const Call &)> &observer);
    // The calls kept from now on: KeepAll, or at most that many of the
    // latest. Calls already kept beyond the bound go at once.
    void setKept(int calls);
    int kept() const;

    // A host fault: the next call (or query) of this kind ("sendMessage", "notify",
    // "rename", ...) runs the action from inside itself once it has been
    // recorded, as a messenger whose call runs its event loop (a dialog, a
    // wait for the network) may run anything there. Once only; a later
    // runInside() of the same kind replaces it, clear() leaves it and
    // dropInside() drops them all.
    void runInside(const QString &ev, const std::function<void()> &action);
    void dropInside();

private:
    void trim();
    bool hasActionFor(QLatin1String ev) const;
    void runActionFor(const QString &ev);

    QList<Call> m_calls;
    std::function<void(const Call &)> m_observer;
    int m_kept = KeepAll;
    bool m_queriesKept = false;
    int m_hostSide = 0;
    QList<QPair<QString, std::function<void()> > > m_inside;
};

} // namespace StandIn

#endif // STANDIN_RECORD_H
