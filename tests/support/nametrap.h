// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef NAMETRAP_H
#define NAMETRAP_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What may lie at the log's name in the messenger's folder instead of a file
// the plugin made, and the system's own ways of putting it there. Each
// system has its own implementation (nametrap_unix.cpp, nametrap_win.cpp);
// the tests ask the same questions of both.

// What is at a name, as its folder lists it: a link itself, not what it
// leads to.
enum NameKind { NothingThere, RegularFile, SymbolicLink, Directory, NamedPipe, Socket, OtherKind };

NameKind kindAt(const QString &path);

enum LinkResult {
    LinkMade,
    LinkFailed,
    LinkNotAllowed // this account may not make symbolic links
};

// Makes name another name of target (hard) or a symbolic link to it, and
// sets *shown to what the folder then lists at name. Returns LinkFailed with
// a message in *why when the system would not.
LinkResult makeLink(const QString &target, const QString &name, bool hard, NameKind *shown, QByteArray *why);

// Something other than a file or a directory, laid at a name: a named pipe,
// with or without a reader, or a socket. What the object opened goes with
// it; the name stays.
class NameTrap
{
public:
    NameTrap();
    ~NameTrap();

    // The kinds this system can lay, each a test row's name.
    static QStringList kinds();

    bool lay(const QString &kind, const QString &name, QByteArray *why);
    // What the reader of a named pipe reads now: 0 when no writer came and
    // nothing was written, and when there is no reader.
    qint64 readAtTheOtherEnd();

private:
    NameTrap(const NameTrap &);
    NameTrap &operator=(const NameTrap &);

    struct Private;
    Private *d;
};

#endif // NAMETRAP_H
