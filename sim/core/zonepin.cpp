// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "zonepin.h"

#include <QtCore/QByteArray>
#include <QtCore/QTimeZone>

#include <cstdlib>
#include <ctime>

namespace KelvoSim {

namespace {
const char SystemZoneFile[] = ":/etc/localtime";
} // namespace

void pinLocalZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", SystemZoneFile);
    tzset();
}

QString localZoneName()
{
    QByteArray id = qgetenv("TZ");
    if (id.startsWith(':'))
        id.remove(0, 1);
    // A file names no zone; the system's own does, through its link.
    if (id.isEmpty() || id.startsWith('/'))
        id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty() || id == "/etc/localtime" || id == "localtime")
        return QStringLiteral("the local time zone");
    return QString::fromLatin1(id);
}

} // namespace KelvoSim
