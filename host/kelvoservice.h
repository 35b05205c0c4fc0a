// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSERVICE_H
#define KELVOSERVICE_H

#include "kelvoglobal.h"

#include <QtCore/QString>

// A service that a plugin offers to the others, by name.
class KELVO_DATA_EXPORT KelvoService
{
public:
    KelvoService();
    explicit KelvoService(const QString &name);

    QString getName() const;

private:
    QString m_name;
};

#endif // KELVOSERVICE_H
