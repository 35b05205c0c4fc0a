// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_PROMISECHECKER_H
#define BONAVO_PROMISECHECKER_H

#include <messagecatcher.h>
#include <rostercontrol.h>

#include <kelvoarg.h>
#include <kelvobuddy.h>

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QScopedPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <pluginlibrary.h>

class KelvoAccountConnection;
class KelvoPlugin;

namespace Reliability {

// One wish the plugin sent, as the host saw it.
struct Wish
{
    QString account;
    QString contact;
    QDate date;
};

// A whole world around the real plugin library: the stand-in host with its
// accounts, contacts and settings, the library loaded the way the messenger
// loads it, and what the host itself did to the roster. Every step checks
// afterwards the promises the plugin makes to the user:
//
// - a tick handles at most one contact, and does nothing at all while the
//   plugin is not loaded;
// - a wish goes out at most once per contact and date within one life of the
//   library, however the clock moves (a contact without an id known by the
//   name its birthday was told under), never with an empty text, only while
//   auto_send_wish is checked, only on the contact's
//   birthday (28 February for 29 February in a common year), only to a
//   contact of the account it goes through;
// - after a reset (an unload, a quit, a second load, the first tick on
//   another date, forward or back) no custom entry of the plugin is left
//   and, on every account logged in, no renamable contact shows a mark and
//   a contact whose host-given names never held a mark text shows its last
//   given name, but for what that tick itself marks; the same holds for an
//   account that was logged out at the last reset, once a tick has walked
//   it;
// - nothing after an unload, whatever arrived inside a call: once a reset
//   ran from inside one of the plugin's host calls, the rest of the plugin's
//   call adds no mark, entry or group, tells and sends nothing, and, with
//   the plugin left unloaded, writes nothing more to the log;
// - one copy's worth of calls: a second copy of the library, loaded beside
//   the first, does nothing at all while the first is loaded, and works
//   once the first is unloaded, sending no wish the first one sent;
// - every load of the working copy answers true (this host refuses no
//   connection), also one made from inside a host call of another; a load
//   from inside an unload's or a quit's call leaves the plugin loaded with
//   its log open;
// - a log file made read-only stays as it is;
// - each signal of each source is connected at most once in a life of the
//   library;
// - bvp_log.txt stays within 4 MiB and never holds a contact's name or id or
//   the wish text;
// - nothing reaches the console (Qt's messages are caught while one lives).
//
// The first broken promise stops the world: every later step returns false
// and failure() says what went wrong.
class PromiseChecker
{
public:
    PromiseChecker(const QString &libraryPath, const QString &logDirectory,
                   const QString &pluginId = QStringLiteral("bonavo"));
    ~PromiseChecker();

    // A fresh host, a fresh life of the library, the log removed.
    bool restart(const QDate &date);

    int addAccount(const QString &id, const QString &protocol, bool loggedIn);
    int addContact(int account, const StandIn::ContactSpec &spec);
    int accountCount() const;
    int contactCount() const;

    bool loadLibrary();
    void unloadLibrary();
    KelvoPlugin *plugin() const;
    // How many different addresses the library has been loaded at.
    int libraryPlaces() const;

    bool loadPlugin();
    bool unloadPlugin();
    bool quit();
    bool logIn(int account);
    bool logOut(int account);
    bool rename(int contact, const QString &display);
    bool protocolLoaded(const QList<KelvoArg> &args);
    // A protocol that comes up while the messenger runs: it is registered,
    // then "protocol_loaded" carries it second.
    bool protocolLoadedWithPlugin(const QString &protocolId);
    bool tick(int count = 1);
    // A host fault: the plugin's nth next call or question of this kind
    // ("sendMessage", "addGroup", "getPluginPref", ...; see
    // StandIn::Record::runInside()) runs these host steps from inside itself
    // ("tick", "quit", "unload", "load"), as a messenger that runs its event
    // loop there may. A fault that has not come about is dropped by the
    // next one.
    void reenterFrom(const QString &call, int nth, const QStringList &steps);
    // A second file of the library, loaded beside the first the first time
    // it is asked for, and what the host does with it: "load", "unload" or
    // "tick". Only while the first copy is loaded: the second must then do
    // nothing.
    bool secondCopy(const QString &step);
    // The first copy unloaded, the second one loaded and ticked that many
    // times, then unloaded: one copy's worth of wishes across the two.
    bool secondCopyWorks(int ticks);
    // The user makes bvp_log.txt read-only (mode 0444), first writing it
    // where there is none, and writable again: while it is read-only no
    // load may write it, whatever the process may write. Only while the
    // plugin is unloaded, so that no log is open.
    // Whether the second copy has been at work in this process: it is then
    // connected to "app_quitting" too, and a quit reaches it first.
    bool secondCopyHasWorked() const { return m_secondWorked; }
    bool protectLog();
    bool unprotectLog();
    // A messenger whose renames take effect once what it runs inside them
    // is over (see StandIn::setRenamesApplyLate()), until restart().
    void setRenamesApplyLate(bool late);
    bool setDate(const QDate &date);
    bool setSetting(const QString &key, const QVariant &value);

    // The log's content, checked on demand: reading it is too costly for every
    // step of a long run.
    bool checkLog();

    QDate date() const;
    bool isPluginLoaded() const;
    bool allLoggedIn() const;
    QList<Wish> wishes() const; // every wish since restart()
    int handledCount() const;   // contacts handled, since restart()
    QString display(int contact) const;

    bool ok() const;
    QString failure() const;

private:
    struct Contact
    {
        KelvoBuddy buddy;
        int account;
        QString id;
        QString lastGiven;
        bool everGivenMark;
        bool renamable;
        QList<KelvoField> extra;
        bool valid;
    };

    // Every step starts here: told when tracing, refused after a failure.
    bool begin(const QString &step) const;
    void trace(const QString &step) const;
    bool fail(const QString &message);
    bool afterStep();
    bool checkTick(int firstCall, bool wasLoaded, const QStringList &rosterBefore, qint64 logBefore);
    bool checkWish(const QVariant &account, const QVariant &to, const QVariant &text, const QString &told);
    bool checkConnections();
    // After a call inside which the host ran a reset: what came after the
    // steps inside.
    bool checkAfterReentry(const QString &step);
    // After an unload or a quit inside which the host loaded the plugin.
    bool checkLoadedFromInside(const QString &step);
    // A tick the host delivers from inside a call, and what it handled.
    void tickInside();
    // Whether the plugin hears "app_quitting": it is connected in this life.
    bool quitHeard() const;
    // What a reset promises, on the given accounts (all logged in ones when
    // empty), but for the contacts a tick marked and, when entries is
    // false, for the group entries.
    bool checkRestored(const QString &step, const QSet<int> &accounts = QSet<int>(),
                       const QSet<QString> &excused = QSet<QString>(), bool entries = true);
    // The second copy, loaded the first time it is wanted.
    bool loadSecond();
    // A reset ran in the plugin: remembers which accounts it found logged in.
    void resetSeen();
    QSet<int> loggedIn() const;
    QStringList rosterState() const;
    qint64 logSize() const;
    void rememberText(const QString &text);
    int findAccount(const QString &id) const;

    // What reached the messenger's console, from construction to the end,
    // the library's unload included.
    MessageCatcher m_console;
    QString m_libraryPath;
    QString m_logPath;
    QString m_pluginId;
    StandIn::PluginLibrary m_library;
    QSet<KelvoPlugin *> m_places;
    QList<KelvoAccountConnection *> m_accounts;
    QList<Contact> m_contacts;
    QHash<QString, QVariant> m_settings;
    QDate m_date;
    bool m_pluginLoaded;
    bool m_connected;
    // The date of the plugin's last tick in this life of the library, null
    // before its first.
    QDate m_scanDate;
    // The accounts the plugin's last reset found logged in, and those a tick
    // has walked since.
    QSet<int> m_seen;
    // Connections made in this life of the library, by "source:signal".
    QHash<QString, int> m_connections;
    // What the host ran from inside the plugin's last call: a reset (the
    // state of the roster is then checked when the call returns).
    bool m_resetInside;
    bool m_reentered;
    // The record's size and the log's when the steps inside ended, or -1.
    int m_insideEnd;
    qint64 m_logAtInsideEnd;
    QHash<QString, int> m_lengthsAtInsideEnd;
    // What a tick inside the last call marked ("account/contact") and
    // whether it added a group entry: a tick of a plugin loaded in there.
    QSet<QString> m_insideTickMarked;
    bool m_insideTickAdded = false;
    bool m_renamesApplyLate = false;
    // The second copy of the library and the folder of its file. Loaded
    // once, it stays for the checker's life: the fuzzer reads the coverage
    // counters of every library it has seen after each input.
    QScopedPointer<QTemporaryDir> m_secondDirectory;
    StandIn::PluginLibrary m_second;
    // A load answered false: the host refuses no connection, so every load
    // of the working copy answers true.
    bool m_refusedLoad;
    bool m_secondWorked = false;
    // The log's size when it was made read-only, or -1.
    qint64 m_protectedLogSize;
    QList<Wish> m_wishes;
    QSet<QString> m_wishKeys;
    int m_handled;
    // Names, ids and wish texts that hold a character no fixed log line has,
    // so that finding one in the log cannot be chance.
    QStringList m_secrets;
    QString m_failure;
};

// The marks the plugin appends to display names, as the user sees them.
QStringList markTexts();
bool holdsMark(const QString &name);

} // namespace Reliability

#endif // BONAVO_PROMISECHECKER_H
