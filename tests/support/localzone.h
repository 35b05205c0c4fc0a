// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef LOCALZONE_H
#define LOCALZONE_H

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <time.h>

// Makes a zone the process's local one while it lives (TZ, as a host's
// user sets it), and the one before local again when it goes. QDateTime
// asks the C library at each conversion, and the C library looks at TZ
// again after tzset().
class LocalZone
{
public:
    explicit LocalZone(const QByteArray &zone) : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    Q_DISABLE_COPY(LocalZone)

    bool m_hadZone;
    QByteArray m_previous;
};

#endif // LOCALZONE_H
