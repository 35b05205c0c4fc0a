// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_WORLDREADER_H
#define KELVOSIM_WORLDREADER_H

#include "world.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace KelvoSim {

// Reads a world file and checks all of it, in time linear in its size. On
// failure *error is one line that names the file, the place in it (such as
// "accounts[0].contacts[3].birthday") and what is wrong there, and *world is
// left as it was. A world file holds at most 64 MiB: reading stops there,
// whatever the file is (a device, a pipe); a pipe is not waited for.
bool readWorld(const QString &path, World *world, QString *error);
// The same, with what is worth a word to the user (a local time the clocks
// show twice, taken as the first) in *notes, a line each.
bool readWorld(const QString &path, World *world, QString *error, QStringList *notes);

// The same for a world already in memory; fileName only names it in errors.
bool parseWorld(const QByteArray &json, const QString &fileName, World *world, QString *error,
                QStringList *notes = nullptr);

} // namespace KelvoSim

#endif // KELVOSIM_WORLDREADER_H
