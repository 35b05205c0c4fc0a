#ifndef BONAVOPLUGIN_H
#define BONAVOPLUGIN_H

#include "bonavo_export.h"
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
#include <QtCore/QPair>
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
    Q_OBJECT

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
    void registerSettings();

    // Shared steps of the three reminders.
    void notifyUser(const QString &text);
    void markContact(const KelvoBuddyContact &contact, const QString &suffix);
    void addGroupEntry(const KelvoBuddyContact &contact, const QString &suffix,
                       const KelvoBuddyGroup &group);

    void remindInAdvance(const Bonavo::Internal::AdvanceReminder &reminder,
                         const KelvoBuddyContact &contact, const KelvoField &grupa,
                         const KelvoField &bday, QTextCodec *codec);
    void celebrateToday(const KelvoBuddyContact &contact, KelvoAccountConnection *account,
                        const KelvoField &grupa, const KelvoField &bday, QTextCodec *codec,
                        const QString &todayTail);

    // The register of contacts handled since the last reset.
    bool checkBdb(QString name);
    void addToBdb(const QString &name);
    void ClearBDB();

    // Restoration of the roster.
    void Clear_grupy();
    void ClearMarks();

    void resetRoster();

    // Whether the contact has had today's wish; remembers only today's.
    bool wishedToday(const KelvoAccountConnection *account, const QString &contactId);
    void rememberWish(const KelvoAccountConnection *account, const QString &contactId);

    QString lastScanDate;
    QList<QString> bdb;
    // The names of bdb, so that a lookup costs the same however many there
    // are; kept with bdb by addToBdb() and ClearBDB() alone.
    Bonavo::Internal::NameIndex bdbIndex;

    // Between loadPlugin() and the next unloadPlugin() or app_quitting; the
    // timer does nothing outside it.
    bool loaded;
    // The date the scan is working on, fixed at the start of each tick.
    QDate scanDate;
    QDate wishDate;
    // Today's wishes, by account id and contact id: an account object the
    // messenger makes anew keeps its id.
    QList<QPair<QString, QString> > wished;
};

extern "C" {
BONAVO_EXPORT int get_api_version();
BONAVO_EXPORT KelvoPlugin *get_plugin_handle();
}

#endif // BONAVOPLUGIN_H
