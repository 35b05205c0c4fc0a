#ifndef BONAVOPLUGIN_H
#define BONAVOPLUGIN_H

#include "bonavo_export.h"
#include "copymark.h"
#include "nameindex.h"

#include <kelvoarg.h>
#include <kelvobuddycontact.h>
#include <kelvobuddygroup.h>
#include <kelvofield.h>
#include <kelvoplugin.h>
#include <kelvopluginrosterhandler.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class KelvoAccountConnection;
class QTextCodec;
class QTimerEvent;

namespace Bonavo {
namespace Internal {
struct AdvanceReminder;
}
}

// The birthday reminder. The library holds exactly one object of this class;
// get_plugin_handle() hands the messenger its KelvoPlugin part.
class BonavoPlugin : public QObject, public KelvoPluginRosterHandler, public KelvoPlugin
{
#if defined(__clang__)
    // Qt 5's Q_OBJECT brings nullptr into the class, which the C++98 check
    // of the plugin's code (clang's -Wc++98-compat) would take for ours.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wc++98-compat"
#endif
    Q_OBJECT
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

public:
    BonavoPlugin();
    ~BonavoPlugin();

    // KelvoPlugin's. No override markers: the plugin is built as C++98 for
    // the messenger's Qt 4.
    QString getName();
    QString getTitle();
    QString getIndexedText(int index);
    QString getAuthor();
    QString getDescription();
    int getVersion();
    QString getWebsite();
    QString getEmail();

    bool loadPlugin();
    void unloadPlugin();

    // Handlers of the messenger's signals.
    void onProtocolLoaded(const QString &signal, QList<KelvoArg> &args);
    void onAccountLoggedIn(const QString &signal, QList<KelvoArg> &args);
    void onAppQuitting(const QString &signal, QList<KelvoArg> &args);

protected:
    // QObject's: one scan of the rosters; see watch/scan.cpp.
    void timerEvent(QTimerEvent *event);

private:
    // ClearBDB(), Clear_grupy(), checkBdb() and bdb are the names they had in
    // the messenger's era ("BDB" for the birthday database, "grupy" Polish
    // for groups), kept: the log still writes two of them, and readers of
    // old logs and of the original code find them by these names.
    void scan();
    void registerSettings();
    // Each signal of each source is connected once in the library's life:
    // the messenger has no disconnect and calls a handler once per
    // connection.
    void connectProtocol(const QString &protocolId);

    // Shared steps of the three reminders.
    void notifyUser(const QString &text);
    // Both false when a reset ran inside one of their host calls, and the
    // branch ends: no mark is put after it, and an entry the host made
    // after it is taken off again.
    bool markContact(const KelvoBuddyContact &contact, const QString &suffix, int resetCount);
    bool addGroupEntry(const KelvoBuddyContact &contact, const QString &suffix, const KelvoBuddyGroup &group,
                       int resetCount);

    void remindInAdvance(const Bonavo::Internal::AdvanceReminder &reminder,
                         const KelvoBuddyContact &contact, const QString &key, const KelvoField &grupa,
                         const KelvoField &bday, QTextCodec *codec);
    void celebrateToday(const KelvoBuddyContact &contact, KelvoAccountConnection *account,
                        const QString &key, const KelvoField &grupa, const KelvoField &bday, QTextCodec *codec,
                        const QString &todayTail);

    // The register of contacts handled since the last reset. A contact is
    // in it by its display name or by its account and id (see contactKey());
    // with an empty key, by its name alone.
    bool checkBdb(QString name, const QString &key);
    void addToBdb(const QString &name, const QString &key);
    void ClearBDB();

    // Restoration of the roster.
    void Clear_grupy();
    void ClearMarks();
    // Of the accounts logged in now, or of that one account alone.
    void clearMarksOf(KelvoAccountConnection *only);
    // Takes off what an earlier day left on an account that was logged out
    // at the last reset, once, the first time a tick finds it logged in.
    void firstSight(KelvoAccountConnection *account);

    void resetRoster();
    // After the restoration of an unload or a quit: whether a load the
    // messenger made from inside its host calls is at work now. That load
    // came later and wins whole: its log stays open, its mark on the
    // process stays, and the unload ends where it is.
    bool loadedFromInside() const { return loaded || loading; }
    void releaseCopyMark();
    // Whether a reset ran since the count was taken, from within a host call
    // that ran the messenger's event loop.
    bool resetSince(int count) const { return resets != count; }

    QString lastScanDate;
    QList<QString> bdb;
    // The names of bdb, so that a lookup costs the same however many there
    // are, and the contacts' keys; kept with bdb by addToBdb() and ClearBDB()
    // alone.
    Bonavo::Internal::NameIndex bdbIndex;
    Bonavo::Internal::NameIndex bdbKeys;

    // Between loadPlugin() and the next unloadPlugin() or app_quitting; the
    // timer does nothing outside it.
    bool loaded;
    // Inside loadPlugin(): a load the messenger makes from one of its host
    // calls unloads first, as a second load does.
    bool loading;
    // A tick or a reset is under way: a tick the messenger delivers from
    // inside one of its calls does nothing.
    bool busy;
    // Resets so far; see resetSince().
    int resets;
    // The date the scan is working on, fixed at the start of each tick.
    QDate scanDate;
    // Every wish sent in this process, by date, account id and contact id:
    // a clock put back brings no date's wish twice, an account object the
    // messenger makes anew keeps its id, and another copy of the library
    // sees the wishes this one sent.
    Bonavo::Internal::SentWishes wishes;
    // The ids of the accounts the last reset found logged in; the others
    // may still carry an earlier day's marks.
    QSet<QString> resetAccounts;

    // The protocols whose "account_logged_in" is connected, whether each of
    // the core's two signals is, and the result of the first
    // "protocol_loaded" connection, which every load returns.
    QSet<QString> connectedProtocols;
    bool quitConnected;
    bool protocolLoadedConnected;
    bool protocolLoadedAnswer;

    Bonavo::Internal::CopyMark copyMark;
};

extern "C" {
BONAVO_EXPORT int get_api_version();
BONAVO_EXPORT KelvoPlugin *get_plugin_handle();
}

#endif // BONAVOPLUGIN_H
