// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef DESKFIXTURE_H
#define DESKFIXTURE_H

#include <currentdirectory.h>
#include <session.h>

#include <record.h>

#include <QtCore/QByteArray>
#include <QtCore/QScopedPointer>
#include <QtCore/QTemporaryDir>

// A desk session on a small world in a fresh stand-in host. The world is a
// base one (2026-12-20T08:00:00 to 2026-12-22T08:00:00, protocol "gg",
// account "gg/1" with no contacts, "load" at start) with the top-level keys
// of `world` put in place of the base's. The current directory moves to a
// new temporary directory, where the plugin writes its log, and the library
// is loaded; destruction unloads it and moves back.
class DeskFixture
{
public:
    explicit DeskFixture(const QByteArray &world = "{}", bool live = false);
    ~DeskFixture();

    bool isStarted() const;
    QString error() const; // the world's or the engine's
    KelvoDesk::Session &session();
    QString directory() const;

    QList<StandIn::Call> calls(const QString &ev) const;
    // The "text" of every notification and message so far, in order.
    QStringList notified() const;
    QStringList sent() const;

private:
    QScopedPointer<QTemporaryDir> m_dir;
    CurrentDirectory m_current;
    QScopedPointer<KelvoDesk::Session> m_session;
    QString m_error;
};

// The keys of a world with one account "gg/1" holding contacts (a JSON
// array), and more keys after it ("\"settings\": {...}").
QByteArray world(const QByteArray &contacts, const QByteArray &more = QByteArray());

#endif // DESKFIXTURE_H
