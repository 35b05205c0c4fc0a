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
class KELVO_DATA_EXPORT Record
{
public:
    static Record &instance();

    void append(const Call &call);
    const QList<Call> &calls() const;
    QList<Call> callsOf(const QString &ev) const;
    int size() const;
    void clear();

    void setObserver(const std::function<void(const Call &)> &observer);

private:
    QList<Call> m_calls;
    std::function<void(const Call &)> m_observer;
};

} // namespace StandIn

#endif // STANDIN_RECORD_H
