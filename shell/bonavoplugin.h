// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVOPLUGIN_H
#define BONAVOPLUGIN_H

#include "bonavo_export.h"
#include "birthdaywatch.h"
#include "copymark.h"
#include "log.h"
#include "plugincontext.h"

#include <kelvoarg.h>
#include <kelvoplugin.h>
#include <kelvopluginrosterhandler.h>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class QTimerEvent;

// The birthday reminder. The library holds exactly one object of this class,
// its only global, and the object holds everything of the plugin's state;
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
    // QObject's: a tick of the birthday watch while the plugin is loaded.
    void timerEvent(QTimerEvent *event);

private:
    void registerSettings();
    // Each signal of each source is connected once in the library's life:
    // the messenger has no disconnect and calls a handler once per
    // connection.
    void connectProtocol(const QString &protocolId);
    // The unload's and the quit's one body, between their own first and
    // last lines of the log: the roster given back, the log closed.
    void stop(const char *firstLine, const char *lastLine);
    // After the restoration of an unload or a quit: whether a load the
    // messenger made from inside its host calls is at work now. That load
    // came later and wins whole: its log stays open, its mark on the
    // process stays, and the unload ends where it is.
    bool loadedFromInside() const
    {
        return m_state != Unloaded;
    }
    void releaseCopyMark();
    void writeLog(const char *line)
    {
        m_log.write(line);
    }

    // The load empties the register; see BirthdayWatch.
    void ClearBDB()
    {
        m_watch.ClearBDB();
    }
    // Whether a reset ran since the count was taken, from within a host call
    // that ran the messenger's event loop.
    bool resetSince(int count) const
    {
        return m_watch.resetSince(count);
    }

    enum State {
        Unloaded,
        // Inside loadPlugin(): a load the messenger makes from one of its
        // host calls unloads first, as a second load does.
        Loading,
        // Between loadPlugin() and the next unloadPlugin() or app_quitting;
        // the timer does nothing outside it.
        Loaded
    };
    State m_state;

    // The protocols whose "account_logged_in" is connected, whether each of
    // the core's two signals is, and the result of the first
    // "protocol_loaded" connection, which every load returns.
    QSet<QString> m_connectedProtocols;
    bool m_quitConnected;
    bool m_protocolLoadedConnected;
    bool m_protocolLoadedAnswer;

    Bonavo::Internal::CopyMark m_copyMark;

    // The log and the special groups come before the context and the watch
    // that use them, and so go after them: the log still takes the lines of
    // their destruction, and is flushed and closed after it.
    Bonavo::Internal::Log m_log;
    Bonavo::Internal::SpecialGroups m_groups;
    Bonavo::Internal::PluginContext m_context;
    // The day's work and its state: the scan, the reminders, the register
    // and the reset. The names of the messenger's era live on there:
    // lastScanDate, bdb (the register), checkBdb(), ClearBDB(), Clear_grupy()
    // and ClearMarks().
    Bonavo::Internal::BirthdayWatch m_watch;
};

extern "C" {
BONAVO_EXPORT int get_api_version();
BONAVO_EXPORT KelvoPlugin *get_plugin_handle();
}

#endif // BONAVOPLUGIN_H
