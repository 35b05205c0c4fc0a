// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef PLUGINFIXTURE_H
#define PLUGINFIXTURE_H

#include "currentdirectory.h"
#include "qtcompat.h"

#include <pluginlibrary.h>
#include <record.h>
#include <rostercontrol.h>

#include <kelvoaccountconnection.h>
#include <kelvobuddy.h>
#include <kelvoplugin.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>

// One life of the plugin library in a fresh stand-in host: the host is
// emptied, the current directory moves to a new temporary directory (where
// the plugin writes bvp_log.txt), and the library is loaded with the
// system's loader. Destruction unloads the library and empties the host.
class PluginFixture
{
public:
    explicit PluginFixture(const QDate &date = QDate(2026, 6, 1), const QString &pluginId = "bonavo");
    ~PluginFixture();

    bool isLoaded() const; // the library, that is
    QString loadError() const;
    KelvoPlugin *plugin() const;
    QString directory() const;

    void unloadLibrary();

    // The host's side.
    void setDate(const QDate &date);
    void tick(int count = 1);
    bool load();   // loadPlugin()
    void unload(); // unloadPlugin()
    void quit();   // the core's "app_quitting"
    bool set(const QString &key, const QVariant &value);
    // One of the host's acts by name, as data rows give them: "tick",
    // "unload", "quit", "load", or "free" (the library freed without an
    // unload).
    void step(const QString &name);
    // A host that runs its event loop inside a call: from inside the nth
    // next call or query of this kind (1 for the next; see
    // StandIn::Record::runInside()), it takes these steps in order.
    void actInside(const QString &ev, int nth, const QStringList &steps);
    // How many calls the record held when the steps inside the call ended,
    // or -1 before they ran: what follows is the rest of the call's caller.
    int insideEnded() const { return m_insideEnded; }

    KelvoAccountConnection *addAccount(const QString &id, const QString &protocol = "gg", bool loggedIn = true);
    KelvoBuddy addContact(KelvoAccountConnection *account, const QString &id, const QString &display,
                          const QDate &birthday = QDate());
    KelvoBuddy addContact(KelvoAccountConnection *account, const StandIn::ContactSpec &spec);

    // What the plugin did.
    QList<StandIn::Call> calls(const QString &ev = QString()) const;
    QStringList events() const; // "ev" of every call, in order
    void clearCalls();
    QByteArray log() const; // bvp_log.txt as it is on disk now
    // Its lines, each ending in "\n" where the file holds the system's line
    // end (CR LF on Windows): a line stored otherwise runs on into the next.
    QStringList logLines() const;
    // Text with "\n" line ends as the log stores it.
    static QByteArray stored(const QByteArray &text);

    // Every contact's display name, "account/contact=display", in order.
    QStringList roster() const;

private:
    QScopedPointer<QTemporaryDir> m_dir;
    CurrentDirectory m_current;
    StandIn::PluginLibrary m_library;
    QString m_pluginId;
    int m_insideEnded = -1;
};

#endif // PLUGINFIXTURE_H
