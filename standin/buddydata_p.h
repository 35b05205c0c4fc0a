// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_BUDDYDATA_P_H
#define STANDIN_BUDDYDATA_P_H

#include <kelvofield.h>

#include <QtCore/QAtomicInt>
#include <QtCore/QList>
#include <QtCore/QString>

class KelvoAccountConnection;

// What a KelvoBuddy handle names. Handles share one of these by reference
// count; the roster keeps its own handle for as long as the entry is on it.
class KelvoBuddyData
{
public:
    enum Kind { Contact, Group, Custom };

    explicit KelvoBuddyData(Kind kind) : ref(0), kind(kind) {}

    QAtomicInt ref;
    Kind kind;
    QString display;
    bool valid = true;     // contact: a usable contact; group, custom: on the roster
    bool renamable = true; // contact: the host accepts a new name
    // Contact.
    QString contactId;
    KelvoAccountConnection *account = nullptr;
    QList<KelvoField> extra;
    // Custom entry.
    QString group;
    QString owner;
};

#endif // STANDIN_BUDDYDATA_P_H
