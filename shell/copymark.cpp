// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "copymark.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QVariant>

namespace Bonavo {
namespace Internal {

namespace {

// A dynamic property of an object that every copy reaches through the one
// QtCore of the process: copies of the library share no variable of their
// own, and a file, a registry key or an environment variable would outlive
// the process or be handed down to the programs the messenger starts. A copy
// is named by the address of its plugin object, which no other live copy
// has.
const char propertyName[] = "_bonavo_working_copy";

// The application object; in a process without one, the object of the
// thread the messenger calls its plugins on, its one GUI thread. With an
// application both are looked at, so that a mark put before the application
// was made still counts.
QObject *home()
{
    QObject *application = QCoreApplication::instance();
    return application ? application : QThread::currentThread();
}

bool namesAnother(const QObject *object, qulonglong identity)
{
    if (!object)
        return false;
    const QVariant mark = object->property(propertyName);
    return mark.isValid() && mark.toULongLong() != identity;
}

// The record of the wishes sent: each as its length, a colon and its key,
// one after another. The keys hold the messenger's ids, which may hold any
// character, so an entry is found by walking the lengths and never by a
// search of the text. A record that does not read so (made by another
// version of the plugin) ends where it stops reading so.
const char wishesName[] = "_bonavo_wishes_sent";

bool recordHolds(const QObject *object, const QString &key)
{
    if (!object)
        return false;
    const QString record = object->property(wishesName).toString();
    int at = 0;
    while (at < record.size()) {
        int length = 0;
        for (; at < record.size() && record.at(at) != QLatin1Char(':'); ++at) {
            const int digit = record.at(at).unicode() - '0';
            if (digit < 0 || digit > 9 || length > (record.size() - digit) / 10)
                return false;
            length = length * 10 + digit;
        }
        ++at;
        if (length > record.size() - at)
            return false;
        if (length == key.size() && record.midRef(at, length).compare(key, Qt::CaseSensitive) == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace

CopyMark::CopyMark(const void *copy) : m_identity(qulonglong(reinterpret_cast<quintptr>(copy))) {}

CopyMark::~CopyMark()
{
    release();
}

bool CopyMark::heldByAnother() const
{
    return namesAnother(QCoreApplication::instance(), m_identity) || namesAnother(QThread::currentThread(), m_identity);
}

void CopyMark::take()
{
    if (m_home)
        return;
    m_home = home();
    m_home->setProperty(propertyName, QVariant(m_identity));
}

void CopyMark::release()
{
    if (!m_home)
        return;
    if (!namesAnother(m_home, m_identity))
        m_home->setProperty(propertyName, QVariant());
    m_home = 0;
}

bool SentWishes::contains(const QString &key) const
{
    return recordHolds(QCoreApplication::instance(), key) || recordHolds(QThread::currentThread(), key);
}

void SentWishes::insert(const QString &key)
{
    QObject *object = home();
    QString record = object->property(wishesName).toString();
    record += QString::number(key.size());
    record += QLatin1Char(':');
    record += key;
    object->setProperty(wishesName, QVariant(record));
}

} // namespace Internal
} // namespace Bonavo
