// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef FLOORWALK_H
#define FLOORWALK_H

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

// The least any tick must do: the walk over every logged-in account's roster
// with only the host calls that finding the birthdays takes (accounts, roster
// list, contact from entry, isValid, getExtraInfo, getId and getDate), and,
// when the plugin's log is open, the bytes a tick logs written to the same
// kind of file as one buffered stream.
//
// The plugin hands its lines to the system in blocks and all of them at the
// end of every tick, and starts the file again at 4 MiB. Both are part of
// what the bytes cost, so the floor streams its bytes through a QFile in
// pieces of the file object's buffer size, each handed to the system before
// the next (the last one too, so nothing waits when the walk ends), and
// starts its own file again at the same size.
namespace Bench {

class FloorWalk
{
public:
    // An empty path: the log is closed and the floor writes nothing.
    FloorWalk(const QByteArray &tickLog, const QString &path);

    // Returns the number of birthdays found, so that nothing is left out.
    int run();

private:
    QByteArray m_tickLog;
    QFile m_file;
};

} // namespace Bench

#endif // FLOORWALK_H
