// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "killedchild.h"

#include "pluginfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <windows.h>

namespace {
// What the killed child ends with.
const UINT killedExitCode = 0xbad;
const char childDirectoryVariable[] = "BONAVO_KILLED_HOST_DIR";
} // namespace

bool KilledChild::run(PluginFixture &host, void (*work)(PluginFixture &), const char *testFunction, QByteArray *why)
{
    const QByteArray childDir = qgetenv(childDirectoryVariable);
    if (!childDir.isEmpty()) {
        // The child: its own fixture's directory is not the parent's.
        if (!QDir::setCurrent(QString::fromLocal8Bit(childDir))) {
            *why = "cannot enter " + childDir;
            return false;
        }
        work(host);
        // As Task Manager ends a process.
        TerminateProcess(GetCurrentProcess(), killedExitCode);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childDirectoryVariable, host.directory());
    // The child's own temporary directory goes with the parent's.
    environment.insert("TEMP", host.directory());
    environment.insert("TMP", host.directory());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList() << QString::fromLatin1(testFunction));
    if (!child.waitForFinished(120000)) {
        *why = "the child did not finish: " + child.readAll();
        return false;
    }
    *why = "the child ended with " + QByteArray::number(child.exitCode()) + ":\n" + child.readAll();
    return UINT(child.exitCode()) == killedExitCode;
}
