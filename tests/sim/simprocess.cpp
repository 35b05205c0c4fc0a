// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "simprocess.h"

#include <QtCore/QJsonDocument>

QList<QJsonObject> SimRun::events() const
{
    QList<QJsonObject> result;
    for (const QByteArray &line : out.split('\n')) {
        // The newline that ends the stream leaves an empty last piece.
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

QList<QJsonObject> SimRun::events(const QString &ev) const
{
    QList<QJsonObject> result;
    for (const QJsonObject &event : events()) {
        if (event.value(QStringLiteral("ev")).toString() == ev)
            result.append(event);
    }
    return result;
}

SimRun runSim(const QStringList &args, const QString &dir, const QString &timeZone)
{
    QProcess process;
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), timeZone);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KELVO_SIM_PATH), args);
    SimRun run;
    // After a kill, the second wait lets the exit status settle before it is read.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString eventText(const QJsonObject &event)
{
    return QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
}
