// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_BOUNDEDREAD_H
#define KELVOSIM_BOUNDEDREAD_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace KelvoSim {

const qint64 MaxWorldBytes = 64 * 1024 * 1024;

QString sizeLimitText();

// The file's bytes, never more than the limit: a device or a pipe that never
// ends is read only that far. Opening does not wait for a pipe's writer; a
// pipe without one reads as empty.
bool readBounded(const QString &path, QByteArray *out, QString *error);

} // namespace KelvoSim

#endif // KELVOSIM_BOUNDEDREAD_H
