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

} // namespace

CopyMark::CopyMark(const void *copy) : m_identity(qulonglong(reinterpret_cast<quintptr>(copy))) {}

CopyMark::~CopyMark()
{
    release();
}

bool CopyMark::heldByAnother() const
{
    return namesAnother(QCoreApplication::instance(), m_identity)
           || namesAnother(QThread::currentThread(), m_identity);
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

} // namespace Internal
} // namespace Bonavo
