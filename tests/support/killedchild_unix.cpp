// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "killedchild.h"

#include <QtCore/QString>

#include <errno.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

bool KilledChild::run(PluginFixture &host, void (*work)(PluginFixture &), const char *, QByteArray *why)
{
    const pid_t child = fork();
    if (child < 0) {
        *why = "fork: " + qt_error_string(errno).toLocal8Bit();
        return false;
    }
    if (child == 0) {
        work(host);
        // SIGKILL cannot be caught, so no destructor, exit handler or flush of buffered output
        // runs in the child.
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        *why = "waitpid: " + qt_error_string(errno).toLocal8Bit();
        return false;
    }
    *why = "the child ended with status " + QByteArray::number(status);
    // A child that exits or dies of another signal during work gives false. On Linux a killed one
    // reports status 9, an exit with 1 reports 256.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
