#include <kelvoservice.h>

KelvoService::KelvoService() {}
KelvoService::KelvoService(const QString &name) : m_name(name) {}
QString KelvoService::getName() const
{
    return m_name;
}
