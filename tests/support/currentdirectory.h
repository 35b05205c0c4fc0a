// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef CURRENTDIRECTORY_H
#define CURRENTDIRECTORY_H

#include <QtCore/QDir>
#include <QtCore/QString>

// Makes a directory current while it lives, where the plugin writes its log,
// and the one before current again when it goes, so that a test that fails
// halfway leaves the next one where the run started.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const QString &path) : m_previous(QDir::currentPath()), m_entered(QDir::setCurrent(path))
    {
    }
    ~CurrentDirectory() { QDir::setCurrent(m_previous); }

    bool isEntered() const { return m_entered; }

private:
    Q_DISABLE_COPY(CurrentDirectory)

    QString m_previous;
    bool m_entered;
};

#endif // CURRENTDIRECTORY_H
