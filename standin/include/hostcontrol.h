// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef STANDIN_HOSTCONTROL_H
#define STANDIN_HOSTCONTROL_H

#include <kelvoarg.h>
#include <kelvofield.h>
#include <kelvoglobal.h>
#include <kelvosignalhandler.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

class KelvoAccountConnection;
class KelvoPlugin;
class KelvoProtocol;

// The host's side of kelvo_plugin: what the messenger itself does to the
// plugins it runs. Semantics, kept deliberately simple:
//
// - A plugin's settings store holds every field the plugin registered, keyed
//   by id and starting at the field's registered value; a later registration
//   of the same id replaces it. getPluginPref of an id never registered
//   returns an empty field (unchecked, 0, "").
// - slotConnect records the connection and returns true when the source is
//   "__KelvoPluginCore" or the id of a registered protocol, false otherwise
//   (the connection is kept either way), and false for a connection the host
//   was told to refuse (not kept). emitSignal calls every matching
//   handler once, in order of connection; connections made during an
//   emission take part from the next one. A plugin's connections go with it
//   when its object is destroyed, during an emission too: the rest of that
//   emission passes them over.
// - Every plugin call that changes something or reaches the user is
//   appended to StandIn::Record.
namespace StandIn {

extern KELVO_PLUGIN_EXPORT const char *const CoreId; // "__KelvoPluginCore"

// The plugin objects alive in the process, in order of construction.
KELVO_PLUGIN_EXPORT QList<KelvoPlugin *> plugins();

// Gives the plugin the id under which it owns entries and emits signals.
KELVO_PLUGIN_EXPORT void setPluginId(KelvoPlugin *plugin, const QString &id);

KELVO_PLUGIN_EXPORT QList<KelvoField> settingsFields(KelvoPlugin *plugin);
// The stored field of that id, as getPluginPref returns it, read from the
// host's side: not a call of the plugin's, so nothing set to run inside
// getPluginPref runs.
KELVO_PLUGIN_EXPORT KelvoField storedSetting(KelvoPlugin *plugin, const QString &id);
// Drops every stored field of the plugin, as a host whose settings store is
// lost: getPluginPref then returns an empty field for every id.
KELVO_PLUGIN_EXPORT void forgetSettings(KelvoPlugin *plugin);
// Sets the stored value of a registered field: a bool for a check box, an
// int for a spin box, a string for a text. False, and nothing changes, for
// an id the plugin never registered or a value of the wrong type.
KELVO_PLUGIN_EXPORT bool setSetting(KelvoPlugin *plugin, const QString &id, const QVariant &value);

KELVO_PLUGIN_EXPORT void emitSignal(const QString &source, const QString &signal,
                                    QList<KelvoArg> args = QList<KelvoArg>());
KELVO_PLUGIN_EXPORT int connectionCount(KelvoPlugin *plugin);
// A host fault: from now on slotConnect refuses this signal of this source.
// acceptAllConnections() lifts every refusal, and so does resetHost().
KELVO_PLUGIN_EXPORT void refuseConnection(const QString &source, const QString &signal);
KELVO_PLUGIN_EXPORT void acceptAllConnections();

// Delivers one timer event to the plugin object, as its ten-second timer does.
KELVO_PLUGIN_EXPORT void deliverTick(KelvoPlugin *plugin);

// A protocol plugin of the host's own that records the messages it sends.
// The host owns it until clearProtocols().
KELVO_PLUGIN_EXPORT KelvoProtocol *registerProtocol(const QString &id);
KELVO_PLUGIN_EXPORT void clearProtocols();

// An account the user has set up, logged in or not (nothing is emitted).
// Its protocol, unless empty, is registered first if the host has none of
// that id, or else left to come later, as a protocol plugin the messenger
// loads after the account. The account manager owns the account.
enum MissingProtocol { RegisterProtocol, ProtocolComesLater };
KELVO_PLUGIN_EXPORT KelvoAccountConnection *addAccount(const QString &id, const QString &protocol, bool loggedIn,
                                                       MissingProtocol missing = RegisterProtocol);

// Logs the account in and has its protocol emit "account_logged_in", or logs
// it out (nothing is emitted).
KELVO_PLUGIN_EXPORT void logIn(KelvoAccountConnection *account);
KELVO_PLUGIN_EXPORT void logOut(KelvoAccountConnection *account);

} // namespace StandIn

#endif // STANDIN_HOSTCONTROL_H
