// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "workdir.h"

#include <QtCore/QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoSim {

namespace {
const char LogName[] = "bvp_log.txt";

// Why the plugin could not open its log in the current directory, or empty.
// The plugin writes only a regular file of that name. One that is there is
// opened for writing without being emptied; else a file is made for the test
// and goes again at once. Asking access() would not do: it returns success
// for root on a directory no file can be made in.
QString logProblem()
{
    struct stat status;
    int fd = -1;
    bool made = false;
    if (::lstat(LogName, &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("not a regular file");
        fd = ::open(LogName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } else {
        fd = ::open(LogName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        made = fd >= 0;
    }
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (made)
        ::unlink(LogName);
    return QString();
}
} // namespace

bool enterWorkdir(const QString &dir, QString *error, QString *warning)
{
    if (!dir.isEmpty() && (!QDir().mkpath(dir) || !QDir::setCurrent(dir))) {
        *error = QStringLiteral("--workdir %1: cannot create or enter the directory").arg(dir);
        return false;
    }
    const QString problem = logProblem();
    warning->clear();
    if (!problem.isEmpty()) {
        *warning = (dir.isEmpty() ? QStringLiteral("the current directory") : QStringLiteral("--workdir ") + dir)
                   + QStringLiteral(": the plugin's log cannot be written there (") + QLatin1String(LogName)
                   + QStringLiteral(": ") + problem + QLatin1Char(')');
    }
    return true;
}

} // namespace KelvoSim
