// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef SIMPROCESS_H
#define SIMPROCESS_H

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

// kelvo-sim run to its end as a separate process, the way a person runs it.
struct SimRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;

    // Standard output as --json events, one per line.
    QList<QJsonObject> events() const;
    QList<QJsonObject> events(const QString &ev) const;
};

// Runs the simulator with args in dir (the current directory if empty), in
// the given time zone (TZ): the stream's times carry its offset.
SimRun runSim(const QStringList &args, const QString &dir = QString(), const QString &timeZone = QStringLiteral("UTC"));

// One event as compact JSON, for failure messages.
QString eventText(const QJsonObject &event);

#endif // SIMPROCESS_H
