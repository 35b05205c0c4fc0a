// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "forecastfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace KelvoDesk {

namespace {

const char NamePrefix[] = "desk-";
const int NameLength = 8; // after the prefix
const char LockSuffix[] = ".lock";

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QLatin1String(NamePrefix);
    for (int i = 0; i < NameLength; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// What a desk made, and only that: a link in its place goes, and what it
// points to stays.
void removeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively();
}

std::unique_ptr<QLockFile> deskLock(const QString &path)
{
    std::unique_ptr<QLockFile> lock(new QLockFile(path + QLatin1String(LockSuffix)));
    // Only a process that has gone leaves a lock behind: one that has been
    // running for days still holds its own.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

ForecastFolder::ForecastFolder(const QString &parent) : m_parent(parent)
{
    if (ownParent()) {
        clearTheDead();
        makeOwn();
    }
}

ForecastFolder::~ForecastFolder()
{
    if (!m_lock)
        return;
    removeFolder(m_path);
    m_lock->unlock();
}

bool ForecastFolder::isValid() const
{
    return m_lock != nullptr;
}

QString ForecastFolder::errorString() const
{
    return m_error;
}

QString ForecastFolder::path() const
{
    return m_path;
}

QString ForecastFolder::defaultParent()
{
    return QDir::temp().filePath(QStringLiteral("kelvo-desk-%1").arg(::getuid()));
}

// The parent is made its user's alone, or refused: a link or a folder of
// someone else's in a shared temporary folder is not where names and
// birthdays go.
bool ForecastFolder::ownParent()
{
    const QByteArray path = QFile::encodeName(m_parent);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        m_error = QStringLiteral("cannot make %1: %2").arg(m_parent, systemError());
        return false;
    }
    struct stat status;
    if (::lstat(path.constData(), &status) != 0) {
        m_error = QStringLiteral("cannot read %1: %2").arg(m_parent, systemError());
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        m_error = QStringLiteral("%1 is not a folder").arg(m_parent);
        return false;
    }
    if (status.st_uid != ::getuid()) {
        m_error = QStringLiteral("%1 belongs to another user").arg(m_parent);
        return false;
    }
    if ((status.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        m_error = QStringLiteral("cannot make %1 readable by its user only: %2").arg(m_parent, systemError());
        return false;
    }
    return true;
}

// A folder whose lock can be taken has no desk left: its process has gone,
// or died before its lock was made. Other files in the parent are left
// alone.
void ForecastFolder::clearTheDead()
{
    static const QRegularExpression deskEntry(QStringLiteral("^(%1[a-z0-9]{%2})(%3)?$")
                                                  .arg(QLatin1String(NamePrefix))
                                                  .arg(NameLength)
                                                  .arg(QRegularExpression::escape(QLatin1String(LockSuffix))));
    const QDir parent(m_parent);
    QStringList names;
    for (const QString &entry :
         parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = deskEntry.match(entry);
        if (match.hasMatch() && !names.contains(match.captured(1)))
            names.append(match.captured(1));
    }
    for (const QString &name : names) {
        const QString path = parent.filePath(name);
        const std::unique_ptr<QLockFile> lock = deskLock(path);
        if (!lock->tryLock(0))
            continue;
        removeFolder(path);
        lock->unlock();
    }
}

// The lock first, then the folder: a folder is never seen without the lock
// of a desk that is still making it.
bool ForecastFolder::makeOwn()
{
    const QDir parent(m_parent);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = parent.filePath(randomName());
        std::unique_ptr<QLockFile> lock = deskLock(path);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                continue; // a running desk's name
            m_error = QStringLiteral("cannot make %1%2").arg(path, QLatin1String(LockSuffix));
            return false;
        }
        removeFolder(path); // a dead desk's, with its lock just taken over
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            m_error = QStringLiteral("cannot make %1: %2").arg(path, systemError());
            lock->unlock();
            return false;
        }
        m_path = path;
        m_lock = std::move(lock);
        return true;
    }
    m_error = QStringLiteral("cannot find a free name in %1").arg(m_parent);
    return false;
}

} // namespace KelvoDesk
