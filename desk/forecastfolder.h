// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_FORECASTFOLDER_H
#define KELVODESK_FORECASTFOLDER_H

#include <QtCore/QString>

#include <memory>

class QLockFile;

namespace KelvoDesk {

// The folder a desk's forecasts run in. What goes in it is the session's
// world, names and birthdays included, and the plugin's log of up to 4 MiB,
// so it is its user's alone (0700), and so is the one parent all desks of
// that user share in the temporary folder ("kelvo-desk-UID" in TMPDIR).
//
// Beside each desk's folder lies a lock file (QLockFile) that names the
// desk's process and is held while it runs. A desk that goes in good order
// takes its folder and its lock away; one killed by SIGKILL or a crash
// cannot, so every new desk first clears the folders whose lock no running
// process holds.
class ForecastFolder
{
public:
    explicit ForecastFolder(const QString &parent = defaultParent());
    ~ForecastFolder(); // the folder, then its lock

    // False, with errorString() set, when no folder could be made.
    bool isValid() const;
    QString errorString() const;
    QString path() const;

    static QString defaultParent();

private:
    ForecastFolder(const ForecastFolder &) = delete;
    ForecastFolder &operator=(const ForecastFolder &) = delete;

    bool ownParent();
    void clearTheDead();
    bool makeOwn();

    QString m_parent;
    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace KelvoDesk

#endif // KELVODESK_FORECASTFOLDER_H
