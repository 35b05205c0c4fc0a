// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "promisechecker.h"

#include <usertexts.h>

#include <hostcontrol.h>
#include <record.h>

#include <kelvoaccountconnection.h>
#include <kelvofield.h>
#include <kelvoplugin.h>
#include <kelvopluginmanager.h>
#include <kelvoprotocol.h>

#include <clock.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <cstring>

namespace Reliability {

namespace {

// The limit is 4194304 bytes. Both checkLog and afterStep compare with a strict greater-than, so a
// log of exactly this size still passes.
const qint64 MaxLogSize = 4 * 1024 * 1024;
// checkTick decodes these bytes with QString::fromUtf8, so the literal has to reach the program as
// UTF-8. A notification that starts with this text reports a wish and is not counted as a birthday
// notice.
const char WishHead[] = "Wys\u0142ano \u017cyczenia do ";
const char BirthdayId[] = "birthday";

// Bytes that no fixed line of the log holds: a name or text carrying one of
// them can only be in the log if the plugin wrote it there.
bool isTell(unsigned char c)
{
    // UTF-8 encodes every character outside ASCII in bytes of 0x80 and above, so a single Polish
    // letter is enough to make a text recognisable.
    if (c >= 0x80)
        return true;
    // This branch also settles the zero byte, which strchr below would otherwise match against the
    // terminator of its own list.
    if (c < 0x20)
        return c != '\n' && c != '\r' && c != '\t';
    return std::strchr("#@|~{}$%^&", char(c)) != nullptr;
}

// One such byte is enough; an empty array holds none.
bool holdsTell(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (isTell(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

QString describe(const QString &text)
{
    // A text of 60 UTF-16 units is shown whole; from 61 on, the first 60 are shown with dots
    // before the closing quote.
    return QLatin1Char('"') + text.left(60) + (text.size() > 60 ? QStringLiteral("...\"") : QStringLiteral("\""));
}

bool isBirthdayOn(const QDate &birth, const QDate &day)
{
    // A birthday on 29 February moves to the 28th in a common year. Someone born 2000-02-29 has it
    // on 2023-02-28, but in 2024 the plain comparison below applies, so 2024-02-28 is false and
    // 2024-02-29 is true.
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(day.year()))
        return day.month() == 2 && day.day() == 28;
    return birth.month() == day.month() && birth.day() == day.day();
}

// BONAVO_WORLD_TRACE=1 tells every step on stderr, to follow a finding.
bool tracing()
{
    // The variable is read once, on the first call, and the answer is kept for the rest of the
    // process. Unset or not a number reads as 0, which leaves tracing off.
    static const bool on = qEnvironmentVariableIntValue("BONAVO_WORLD_TRACE") > 0;
    return on;
}

} // namespace

QStringList markTexts()
{
    return QStringList() << UserTexts::mark14() << UserTexts::mark7() << UserTexts::markToday();
}

// A mark counts anywhere in the name and in any letter case, so a name the user chose can hold one
// too. Contact::everGivenMark exists for that case.
bool holdsMark(const QString &name)
{
    for (const QString &mark : markTexts()) {
        if (name.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The two -1 values mean "none": no steps have run inside a call yet, and no log size is being
// guarded. Nothing is loaded here; restart does that.
PromiseChecker::PromiseChecker(const QString &libraryPath, const QString &logDirectory, const QString &pluginId)
    : m_libraryPath(libraryPath), m_logPath(QDir(logDirectory).filePath(QStringLiteral("bvp_log.txt"))),
      m_pluginId(pluginId), m_pluginLoaded(false), m_connected(false), m_resetInside(false), m_reentered(false),
      m_insideEnd(-1), m_logAtInsideEnd(0), m_refusedLoad(false), m_protectedLogSize(-1), m_handled(0)
{
}

PromiseChecker::~PromiseChecker()
{
    unloadLibrary();
    StandIn::resetHost();
}

// Starts a scenario from nothing and is the way out of a failed one. The old failure must be
// cleared before loadLibrary, whose begin would otherwise refuse to run. Account and contact
// numbers start from 0 again, so numbers handed out earlier no longer apply. m_places is kept on
// purpose of its count, which spans restarts.
bool PromiseChecker::restart(const QDate &date)
{
    unloadLibrary();
    StandIn::resetHost();
    // Comes before the removal, since a read-only file may refuse to be deleted, and it also stops
    // afterStep from comparing the new log with the old guarded size.
    unprotectLog();
    QFile::remove(m_logPath);
    m_accounts.clear();
    m_contacts.clear();
    m_settings.clear();
    m_secrets.clear();
    m_wishes.clear();
    m_handled = 0;
    m_failure.clear();
    m_refusedLoad = false;
    m_renamesApplyLate = false;
    m_date = date;
    // The clock is set before the library loads, so the library starts its life on the scenario's
    // date.
    StandIn::Clock::setDate(date);
    return loadLibrary();
}

// The returned position is the account's number everywhere else: in Contact::account, in m_seen
// and in the sets given to checkRestored.
int PromiseChecker::addAccount(const QString &id, const QString &protocol, bool loggedIn)
{
    m_accounts.append(StandIn::addAccount(id, protocol, loggedIn));
    return m_accounts.size() - 1;
}

// Records what the host was told about the contact, as the baseline that checkRestored later
// compares the shown name with. The account must be a number returned by addAccount.
int PromiseChecker::addContact(int account, const StandIn::ContactSpec &spec)
{
    Contact contact;
    contact.buddy = StandIn::addContact(m_accounts.at(account), spec);
    contact.account = account;
    contact.id = spec.id;
    contact.lastGiven = spec.display;
    // Once true this stays true: for such a contact checkRestored can no longer demand the exact
    // name given, because a mark in it may have come from the user.
    contact.everGivenMark = holdsMark(spec.display);
    contact.renamable = spec.renamable;
    contact.extra = spec.extra;
    contact.valid = spec.valid;
    m_contacts.append(contact);
    // An id or name with a recognisable byte is remembered, so that checkLog can say which text
    // leaked into the log.
    rememberText(spec.id);
    rememberText(spec.display);
    return m_contacts.size() - 1;
}

int PromiseChecker::accountCount() const
{
    return m_accounts.size();
}
int PromiseChecker::contactCount() const
{
    return m_contacts.size();
}
KelvoPlugin *PromiseChecker::plugin() const
{
    return m_library.plugin();
}
// Counts the distinct plugin addresses over all loads; a library loaded again at the same address
// adds nothing.
int PromiseChecker::libraryPlaces() const
{
    return m_places.size();
}
QDate PromiseChecker::date() const
{
    return m_date;
}
bool PromiseChecker::isPluginLoaded() const
{
    return m_pluginLoaded;
}
QList<Wish> PromiseChecker::wishes() const
{
    return m_wishes;
}
int PromiseChecker::handledCount() const
{
    return m_handled;
}
QString PromiseChecker::display(int contact) const
{
    return m_contacts.at(contact).buddy.getDisplay();
}
// An empty message stands for success, which is why fail must be given a message and why steps
// after a failure return at once.
bool PromiseChecker::ok() const
{
    return m_failure.isEmpty();
}
QString PromiseChecker::failure() const
{
    return m_failure;
}

// With no accounts the answer is true.
bool PromiseChecker::allLoggedIn() const
{
    for (const KelvoAccountConnection *account : m_accounts) {
        if (!account->isLoggedIn())
            return false;
    }
    return true;
}

// Loads the library and hands it its id and settings, but leaves the plugin itself unloaded until
// loadPlugin. The settings go in first, so they are in place when the plugin starts.
bool PromiseChecker::loadLibrary()
{
    if (!begin(QStringLiteral("loadLibrary")))
        return false;
    if (!m_library.load(m_libraryPath))
        return fail(QStringLiteral("library: ") + m_library.errorString());
    m_places.insert(m_library.plugin());
    StandIn::setPluginId(m_library.plugin(), m_pluginId);
    // The messenger keeps the user's settings across its restarts.
    for (QHash<QString, QVariant>::const_iterator it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
        StandIn::setSetting(m_library.plugin(), it.key(), it.value());
    m_pluginLoaded = false;
    m_connected = false;
    // A new life of the library remembers no wish of the last one, no date,
    // no account and no connection.
    m_wishKeys.clear();
    // A null date differs from any real one, so the first tick of a loaded plugin in this life is
    // treated as the first of a new date. m_wishes is left alone, while the cleared keys allow a
    // wish to be repeated after a restart.
    m_scanDate = QDate();
    m_seen.clear();
    m_connections.clear();
    return afterStep();
}

// Neither counts as a step nor checks anything, so it also works after a failure, as restart and
// the destructor need.
void PromiseChecker::unloadLibrary()
{
    m_library.unload();
    m_pluginLoaded = false;
    m_connected = false;
}

// Loads the plugin and checks what a second load must undo. The re-entry fields are cleared before
// the call, because steps planned with reenterFrom fill them while the call is still running.
bool PromiseChecker::loadPlugin()
{
    if (!begin(QStringLiteral("loadPlugin")))
        return false;
    // A load while loaded takes everything off first, as an unload would;
    // and a load from inside a load's call finds it loaded.
    const bool reset = m_pluginLoaded;
    if (reset)
        resetSeen();
    m_pluginLoaded = true;
    m_resetInside = false;
    m_reentered = false;
    m_insideEnd = -1;
    m_insideTickMarked.clear();
    m_insideTickAdded = false;
    // A refusal is only noted here. afterStep turns it into a failure, and the same flag serves
    // loads made from inside a call, where no result can be returned.
    if (!plugin()->loadPlugin())
        m_refusedLoad = true;
    m_connected = true;
    // The rest of the interrupted call is judged first. The second check then excuses what a tick
    // inside the call marked or added, since that belongs to the newly loaded plugin.
    if (m_resetInside && !checkAfterReentry(QStringLiteral("loadPlugin")))
        return false;
    if (reset
        && !checkRestored(QStringLiteral("a second loadPlugin"), QSet<int>(), m_insideTickMarked, !m_insideTickAdded))
        return false;
    return afterStep();
}

// After an unload no group entry or mark may be left. If a step inside the call loaded the plugin
// again, m_pluginLoaded is true by the time the checks run, and checkLoadedFromInside then looks
// at the log.
bool PromiseChecker::unloadPlugin()
{
    if (!begin(QStringLiteral("unloadPlugin")))
        return false;
    // Before the call: a load from inside it comes later, and wins.
    m_pluginLoaded = false;
    plugin()->unloadPlugin();
    resetSeen();
    return checkRestored(QStringLiteral("unloadPlugin")) && checkLoadedFromInside(QStringLiteral("unloadPlugin"))
           && afterStep();
}

bool PromiseChecker::quit()
{
    if (!begin(QStringLiteral("quit")))
        return false;
    // Only a plugin loaded at some time in this life has the signal connected.
    const bool heard = m_connected;
    if (heard)
        m_pluginLoaded = false;
    StandIn::emitSignal(StandIn::CoreId, QStringLiteral("app_quitting"));
    // With nobody listening the signal must have no effect to check, so only the common checks
    // follow.
    if (!heard)
        return afterStep();
    resetSeen();
    return checkRestored(QStringLiteral("app_quitting")) && checkLoadedFromInside(QStringLiteral("app_quitting"))
           && afterStep();
}

// Called after an unload or a quit, so a loaded plugin here can only come from a load made inside
// that call. A log that cannot be opened passes.
bool PromiseChecker::checkLoadedFromInside(const QString &step)
{
    if (!m_pluginLoaded)
        return true;
    // The log the load opened stays open: no closing line ends it.
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Only the tail matters. A file of 40 bytes would give an offset of -24, which becomes 0;
    // trimming then drops the line end after the closing line.
    file.seek(qMax(qint64(0), file.size() - 64));
    if (file.readAll().trimmed().endsWith("LOGGING STOPPED."))
        return fail(QStringLiteral("after a load from inside ") + step + QStringLiteral(", the log was closed"));
    return true;
}

// m_seen is left alone, so the next tick finds the account unseen unless an earlier tick or reset
// had already counted it.
bool PromiseChecker::logIn(int account)
{
    if (!begin(QStringLiteral("logIn %1").arg(account)))
        return false;
    StandIn::logIn(m_accounts.at(account));
    return afterStep();
}

bool PromiseChecker::logOut(int account)
{
    if (!begin(QStringLiteral("logOut %1").arg(account)))
        return false;
    StandIn::logOut(m_accounts.at(account));
    return afterStep();
}

// Plays the user renaming a contact. The new name becomes the baseline, so the plugin has to
// return to this one and no longer to the name from addContact.
bool PromiseChecker::rename(int contact, const QString &display)
{
    if (!begin(QStringLiteral("rename %1 to ").arg(contact) + display))
        return false;
    Contact &c = m_contacts[contact];
    StandIn::setDisplay(c.buddy, display);
    c.lastGiven = display;
    c.everGivenMark = c.everGivenMark || holdsMark(display);
    rememberText(display);
    return afterStep();
}

bool PromiseChecker::protocolLoaded(const QList<KelvoArg> &args)
{
    if (!begin(QStringLiteral("protocol_loaded with %1 arguments").arg(args.size())))
        return false;
    StandIn::emitSignal(StandIn::CoreId, QStringLiteral("protocol_loaded"), args);
    return afterStep();
}

// An already registered protocol is reused, so repeated calls pass the same object. The early test
// keeps a failed run from registering anything.
bool PromiseChecker::protocolLoadedWithPlugin(const QString &protocolId)
{
    if (!ok())
        return false;
    KelvoProtocol *protocol = KelvoPluginManager::getInstance()->findProtocol(protocolId);
    if (!protocol)
        protocol = StandIn::registerProtocol(protocolId);
    QList<KelvoArg> args;
    args << KelvoArg(protocolId) << KelvoArg(static_cast<KelvoPlugin *>(protocol));
    return protocolLoaded(args);
}

// Delivers ticks one by one and judges each on its own. checkTick looks at what the tick did; the
// code after it works out which leftovers the tick should have taken off: all of them on a new
// date, or those of accounts seen for the first time.
bool PromiseChecker::tick(int count)
{
    if (!begin(QStringLiteral("%1 ticks").arg(count)))
        return false;
    const StandIn::Record &record = StandIn::Record::instance();
    for (int i = 0; i < count; ++i) {
        // Calls from this position on belong to this tick. The record is cleared in afterStep, so
        // positions hold within one step only.
        const int firstCall = record.size();
        const bool wasLoaded = m_pluginLoaded;
        // The roster and log are captured only for a tick that should do nothing, as checkTick
        // ignores them for a loaded plugin.
        const QStringList before = wasLoaded ? QStringList() : rosterState();
        const qint64 logBefore = wasLoaded ? 0 : logSize();
        const bool newDate = wasLoaded && m_date != m_scanDate;
        // Taken before the tick, since a reset inside it replaces m_seen.
        const QSet<int> unseen = loggedIn() - m_seen;
        m_resetInside = false;
        m_reentered = false;
        m_insideEnd = -1;
        m_insideTickMarked.clear();
        m_insideTickAdded = false;
        StandIn::deliverTick(plugin());
        if (!checkTick(firstCall, wasLoaded, before, logBefore))
            return false;
        // A tick without a loaded plugin scans nothing, so it must not use up the new date or the
        // unseen accounts.
        if (!wasLoaded)
            continue;
        m_scanDate = m_date;

        // What this tick handled: a contact it marked keeps its mark. The
        // account of a wish or a mark is the one the tick stopped in.
        bool handled = false;
        QSet<QString> marked;
        QString stoppedIn;
        const QList<StandIn::Call> &calls = record.calls();
        for (int c = firstCall; c < calls.size(); ++c) {
            const StandIn::Call &call = calls.at(c);
            const QString account = call.value(QStringLiteral("account")).toString();
            if (call.ev == QLatin1String("notify") || call.ev == QLatin1String("addCustom")) {
                handled = true;
            } else if (call.ev == QLatin1String("sendMessage")) {
                handled = true;
                stoppedIn = account;
            } else if (call.ev == QLatin1String("rename")
                       && holdsMark(call.value(QStringLiteral("display")).toString())) {
                marked.insert(account + QLatin1Char('/') + call.value(QStringLiteral("contact")).toString());
                stoppedIn = account;
            }
        }
        // A reset inside the call overrides the other cases: the steps inside have already updated
        // m_seen, and what remains is to check that the interrupted work stopped.
        if (m_resetInside) {
            // The branch under way ends at a reset from inside its call.
            if (!checkAfterReentry(QStringLiteral("a tick")))
                return false;
        } else if (newDate) {
            // The first tick of a date clears the whole roster before it may mark someone. Its own
            // new mark is excused, and group entries are tolerated if it handled a contact.
            resetSeen();
            if (!checkRestored(QStringLiteral("the first tick of ") + m_date.toString(Qt::ISODate), QSet<int>(), marked,
                               !handled))
                return false;
        } else if (!unseen.isEmpty() && !m_reentered) {
            // A tick that handled no one walked every account; one that did
            // walked those up to the one it stopped in, if it is known.
            QSet<int> walked = unseen;
            // With accounts 0 and 2 unseen and the tick stopped in account 1, account 2 drops out
            // and 0 is checked. If the stopping account is unknown, last is -1 and all of them
            // drop out.
            if (handled) {
                const int last = stoppedIn.isNull() ? -1 : findAccount(stoppedIn);
                for (int a : unseen) {
                    if (a > last)
                        walked.remove(a);
                }
            }
            // The empty set must be kept away from checkRestored, which takes it to mean every
            // logged-in account.
            if (!walked.isEmpty()
                && !checkRestored(QStringLiteral("the first tick that saw an account logged in"), walked, marked,
                                  false))
                return false;
            m_seen += unseen;
        } else {
            m_seen += unseen;
        }
    }
    return afterStep();
}

// Plans steps to run inside the nth coming call of the given kind. For nth = 3 the first call
// plans nth 2, the second plans nth 1, and the third runs the steps. The planned function keeps a
// pointer to this checker, which must still exist when it runs.
void PromiseChecker::reenterFrom(const QString &call, int nth, const QStringList &steps)
{
    StandIn::Record &record = StandIn::Record::instance();
    if (nth > 1) {
        record.runInside(call, [this, call, nth, steps] { reenterFrom(call, nth - 1, steps); });
        return;
    }
    record.runInside(call, [this, call, steps] {
        trace(QStringLiteral("inside ") + call + QStringLiteral(": ") + steps.join(QLatin1Char(' ')));
        // A rename under way, recorded before the steps inside it, that the
        // host applies only after them.
        const StandIn::Call pending = m_renamesApplyLate && call == QLatin1String("rename")
                                              && !StandIn::Record::instance().calls().isEmpty()
                                          ? StandIn::Record::instance().calls().last()
                                          : StandIn::Call();
        m_reentered = true;
        m_insideTickMarked.clear();
        m_insideTickAdded = false;
        for (const QString &step : steps) {
            if (step == QLatin1String("tick")) {
                tickInside();
            } else if (step == QLatin1String("load")) {
                // A load counts as a reset only if the plugin was loaded before it; otherwise
                // there was nothing to take off.
                const bool reset = m_pluginLoaded;
                if (!plugin()->loadPlugin())
                    m_refusedLoad = true;
                if (reset) {
                    resetSeen();
                    m_resetInside = true;
                }
                m_pluginLoaded = true;
                m_connected = true;
            } else {
                // Whether quitting reaches the plugin is settled before the signal is sent. An
                // unheard one changes no state, so the loop moves on.
                const bool heard = step == QLatin1String("unload") || quitHeard();
                if (step == QLatin1String("unload"))
                    plugin()->unloadPlugin();
                else
                    StandIn::emitSignal(StandIn::CoreId, QStringLiteral("app_quitting"));
                if (!heard)
                    continue;
                m_pluginLoaded = false;
                resetSeen();
                m_resetInside = true;
            }
        }
        // Marks the border between the steps and the rest of the interrupted call.
        // checkAfterReentry examines the calls, the log and the name lengths from here on.
        m_insideEnd = StandIn::Record::instance().size();
        m_logAtInsideEnd = logSize();
        // Each name's length, the longest where two contacts share an
        // account and id.
        m_lengthsAtInsideEnd.clear();
        for (const Contact &c : m_contacts) {
            const QString key = m_accounts.at(c.account)->getId() + QLatin1Char('/') + c.id;
            m_lengthsAtInsideEnd[key] = qMax(m_lengthsAtInsideEnd.value(key, 0), c.buddy.getDisplay().size());
        }
        // A late rename will lengthen the name after these steps. With "Ann" shown and a name of
        // 12 letters pending, going back to 3 letters is allowed because 3 < 12; against the
        // length shown now, 3 < 3 would be reported as a fault.
        if (pending.ev == QLatin1String("rename") && pending.value(QStringLiteral("result")).toBool()) {
            const QString key = pending.value(QStringLiteral("account")).toString() + QLatin1Char('/')
                                + pending.value(QStringLiteral("contact")).toString();
            m_lengthsAtInsideEnd[key] = qMax(m_lengthsAtInsideEnd.value(key, 0),
                                             pending.value(QStringLiteral("display")).toString().size());
        }
    });
}

// Runs within a planned step, so it judges nothing itself. It only collects marks and additions,
// which the outer step passes to checkRestored as excuses.
void PromiseChecker::tickInside()
{
    const StandIn::Record &record = StandIn::Record::instance();
    const int firstCall = record.size();
    StandIn::deliverTick(plugin());
    // A tick inside a reset does nothing; one after a load that came inside
    // a call outside any reset (the load's own question for the roster) is a
    // tick of the plugin that load made, and what it marks and adds stays.
    const QList<StandIn::Call> &calls = record.calls();
    for (int i = firstCall; i < calls.size(); ++i) {
        const StandIn::Call &call = calls.at(i);
        if (call.ev == QLatin1String("addCustom")) {
            m_insideTickAdded = true;
        } else if (call.ev == QLatin1String("rename") && holdsMark(call.value(QStringLiteral("display")).toString())) {
            m_insideTickMarked.insert(call.value(QStringLiteral("account")).toString() + QLatin1Char('/')
                                      + call.value(QStringLiteral("contact")).toString());
        }
    }
}

// Looks in two places: m_connections holds the connections of finished steps, while those made in
// the current step are still in the record until afterStep counts them.
bool PromiseChecker::quitHeard() const
{
    const QString key = QLatin1String(StandIn::CoreId) + QStringLiteral(":app_quitting");
    if (m_connections.contains(key))
        return true;
    for (const StandIn::Call &call : StandIn::Record::instance().callsOf(QStringLiteral("connect"))) {
        if (call.value(QStringLiteral("source")).toString() + QLatin1Char(':')
                + call.value(QStringLiteral("signal")).toString()
            == key)
            return true;
    }
    return false;
}

// After a reset inside its call, the interrupted call may only connect, remove group entries or
// shorten names. Anything else means that it carried on with work the reset had ended.
bool PromiseChecker::checkAfterReentry(const QString &step)
{
    const QList<StandIn::Call> &calls = StandIn::Record::instance().calls();
    QHash<QString, int> lengths = m_lengthsAtInsideEnd;
    // Contacts that share an account and id are one key in the record: a
    // rename of one of them leaves the others as long as they were.
    QHash<QString, int> sharing;
    for (const Contact &c : m_contacts)
        ++sharing[m_accounts.at(c.account)->getId() + QLatin1Char('/') + c.id];
    // Without a border from reenterFrom the loop does not run at all.
    for (int i = qMax(m_insideEnd, 0); m_insideEnd >= 0 && i < calls.size(); ++i) {
        const StandIn::Call &call = calls.at(i);
        // Connections are the library's; the rest of the call may still take
        // off what it made or what a reset under way had not reached yet:
        // a rename there only ever shortens a name.
        bool takesOff = call.ev == QLatin1String("connect") || call.ev == QLatin1String("removeCustom");
        if (call.ev == QLatin1String("rename")) {
            const QString key = call.value(QStringLiteral("account")).toString() + QLatin1Char('/')
                                + call.value(QStringLiteral("contact")).toString();
            const int length = call.value(QStringLiteral("display")).toString().size();
            // Strictly shorter: from 12 letters a rename to 8 passes, and one to 10 after that
            // fails, because the stored length is then 8. An unknown contact has length 0, so no
            // rename of it passes.
            takesOff = length < lengths.value(key, 0);
            // A refused rename changed nothing, so the old length stays. For contacts sharing a
            // key the longest length stays too, as another of them may still have to be shortened.
            if (call.value(QStringLiteral("result")).toBool() && sharing.value(key) < 2)
                lengths[key] = length;
        }
        if (!takesOff)
            return fail(QStringLiteral("after a reset inside its call, ") + step + QStringLiteral(" went on with ")
                        + call.ev);
    }
    // Checked only if the plugin ended up unloaded; one loaded again inside the call may write to
    // its log.
    if (m_insideEnd >= 0 && !m_pluginLoaded && logSize() != m_logAtInsideEnd)
        return fail(QStringLiteral("after an unload inside its call, ") + step + QStringLiteral(" wrote to the log"));
    return checkRestored(QStringLiteral("a reset inside the plugin's call"), QSet<int>(), m_insideTickMarked,
                         !m_insideTickAdded);
}

// Puts a copy of the library file under another name, so that the system loads it as a separate
// library with its own static data. It is loaded once and then reused.
bool PromiseChecker::loadSecond()
{
    if (m_second.isLoaded())
        return true;
    // Beside the log, so that whatever takes the log's folder away takes
    // this one too (the fuzzer never destroys its checker).
    m_secondDirectory.reset(
        new QTemporaryDir(QFileInfo(m_logPath).dir().filePath(QStringLiteral("second-copy-XXXXXX"))));
    const QFileInfo original(m_libraryPath);
    const QString path = m_secondDirectory->filePath(original.completeBaseName() + QStringLiteral(" (1).")
                                                     + original.suffix());
    if (!QFile::copy(m_libraryPath, path) || !m_second.load(path))
        return fail(QStringLiteral("second copy: ") + m_second.errorString());
    StandIn::setPluginId(m_second.plugin(), m_pluginId);
    // Its settings fields come with it; what it does from now on counts.
    StandIn::Record::instance().clear();
    return true;
}

// Runs the second copy alone, with the first unloaded, and holds it to the same rules for ticks.
// m_wishKeys is shared, so a wish that repeats one the first copy sent on the same date is a
// failure.
bool PromiseChecker::secondCopyWorks(int ticks)
{
    if (!begin(QStringLiteral("the second copy works for %1 ticks").arg(ticks)))
        return false;
    // Steps planned with reenterFrom drive the first copy through plugin() and must not start
    // inside calls of the second.
    StandIn::Record::instance().dropInside();
    if (m_pluginLoaded && !unloadPlugin())
        return false;
    if (!loadSecond())
        return false;
    KelvoPlugin *second = m_second.plugin();
    // The messenger keeps the settings by the plugin's name.
    for (QHash<QString, QVariant>::const_iterator it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
        StandIn::setSetting(second, it.key(), it.value());
    m_secondWorked = true;
    if (!second->loadPlugin())
        return fail(QStringLiteral("the second copy's load answered false with the first one unloaded"));
    // Its connections are its own library's.
    StandIn::Record::instance().clear();
    for (int i = 0; i < ticks; ++i) {
        const int firstCall = StandIn::Record::instance().size();
        StandIn::deliverTick(second);
        if (!checkTick(firstCall, true, QStringList(), 0))
            return false;
    }
    second->unloadPlugin();
    resetSeen();
    return checkRestored(QStringLiteral("the second copy's unload")) && afterStep();
}

// Does nothing while the plugin is loaded or the log is already guarded. Otherwise it makes sure
// the file exists, takes the write permission away and keeps the size, which afterStep then
// compares after each step.
bool PromiseChecker::protectLog()
{
    if (!begin(QStringLiteral("the log made read-only")) || m_pluginLoaded || m_protectedLogSize >= 0)
        return ok();
    QFile file(m_logPath);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly) || file.write("the user's own notes\n") < 0)
            return fail(QStringLiteral("cannot write ") + m_logPath);
        file.close();
    }
    if (!QFile::setPermissions(m_logPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
        return fail(QStringLiteral("cannot make ") + m_logPath + QStringLiteral(" read-only"));
    m_protectedLogSize = logSize();
    return afterStep();
}

// The size is forgotten before the permissions change back, and from then on the log may grow
// again. The answer tells only whether the run has failed so far.
bool PromiseChecker::unprotectLog()
{
    if (m_protectedLogSize < 0)
        return ok();
    m_protectedLogSize = -1;
    QFile::setPermissions(m_logPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return ok();
}

// While the first copy is loaded, a second one must stay idle: no host call, no change of the
// roster, no log line, and false from its load. With the first copy unloaded there is nothing to
// test.
bool PromiseChecker::secondCopy(const QString &step)
{
    if (!begin(QStringLiteral("second copy: ") + step) || !m_pluginLoaded)
        return ok();
    if (!loadSecond())
        return false;
    // Taken after loadSecond, which may clear the record and so make an earlier position
    // meaningless.
    const int firstCall = StandIn::Record::instance().size();
    const QStringList before = rosterState();
    const qint64 logBefore = logSize();
    if (step == QLatin1String("load")) {
        if (m_second.plugin()->loadPlugin())
            return fail(QStringLiteral("the second copy's load answered true"));
    } else if (step == QLatin1String("unload")) {
        m_second.plugin()->unloadPlugin();
    } else {
        StandIn::deliverTick(m_second.plugin());
    }
    if (StandIn::Record::instance().size() != firstCall)
        return fail(QStringLiteral("the second copy's ") + step + QStringLiteral(" called ")
                    + StandIn::Record::instance().calls().at(firstCall).ev);
    if (rosterState() != before)
        return fail(QStringLiteral("the second copy's ") + step + QStringLiteral(" changed the roster"));
    if (logSize() != logBefore)
        return fail(QStringLiteral("the second copy's ") + step + QStringLiteral(" wrote to the log"));
    return afterStep();
}

// The checker keeps the flag beside the host, because reenterFrom must know whether a rename under
// way is still to be applied.
void PromiseChecker::setRenamesApplyLate(bool late)
{
    m_renamesApplyLate = late;
    StandIn::setRenamesApplyLate(late);
}

// m_scanDate is not touched, so the next tick of a loaded plugin sees a new date if this one
// differs from the last date scanned.
bool PromiseChecker::setDate(const QDate &date)
{
    if (!begin(QStringLiteral("date ") + date.toString(Qt::ISODate)))
        return false;
    m_date = date;
    StandIn::Clock::setDate(date);
    return afterStep();
}

bool PromiseChecker::setSetting(const QString &key, const QVariant &value)
{
    if (!begin(key + QStringLiteral(" = ") + value.toString()))
        return false;
    // The checker's own copy lets loadLibrary and secondCopyWorks hand the same values to a
    // freshly loaded plugin.
    m_settings.insert(key, value);
    StandIn::setSetting(plugin(), key, value);
    if (key == QLatin1String("msg_wish"))
        rememberText(value.toString());
    return afterStep();
}

// Looks for user texts in the log through their recognisable bytes. A log that cannot be opened
// passes. Texts made only of ordinary characters are not detected, since a fixed line could hold
// them as well.
bool PromiseChecker::checkLog()
{
    if (!ok())
        return false;
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    if (file.size() > MaxLogSize)
        return fail(QStringLiteral("the log holds %1 bytes").arg(file.size()));
    // Read in small pieces: one buffer the size of the log would itself
    // disturb the soak's measure of resident memory.
    bool tells = false;
    // A single byte decides, so nothing can be missed where one piece ends and the next begins.
    while (!tells && !file.atEnd())
        tells = holdsTell(file.read(64 * 1024));
    if (!tells)
        return true;
    // The whole log is read only when the check has already failed, to name the text found; if no
    // remembered text matches, the general message below is used.
    file.seek(0);
    const QByteArray log = file.readAll();
    for (const QString &secret : m_secrets) {
        if (log.contains(secret.toUtf8()))
            return fail(QStringLiteral("the log holds ") + describe(secret));
    }
    return fail(QStringLiteral("the log holds bytes that no fixed line has"));
}

// The step is traced even after a failure, but the false answer then keeps the caller from doing
// it.
bool PromiseChecker::begin(const QString &step) const
{
    trace(step);
    return ok();
}

void PromiseChecker::trace(const QString &step) const
{
    if (!tracing())
        return;
    std::fprintf(stderr, "%s %s%s\n", qPrintable(m_date.toString(Qt::ISODate)), qPrintable(step),
                 m_pluginLoaded ? " [loaded]" : "");
    for (const QString &line : rosterState())
        std::fprintf(stderr, "    %s\n", qPrintable(line));
}

// Keeps the first failure and ignores later ones, which may only follow from it. The constant
// false lets callers return the call directly.
bool PromiseChecker::fail(const QString &message)
{
    if (m_failure.isEmpty())
        m_failure = m_date.toString(Qt::ISODate) + QStringLiteral(": ") + message;
    return false;
}

// The common end of a step. Connections must be counted before the record is cleared, since
// m_connections carries the totals from step to step and each call may be counted once.
bool PromiseChecker::afterStep()
{
    if (!ok() || !checkConnections())
        return false;
    if (m_refusedLoad)
        return fail(QStringLiteral("a load answered false"));
    const qint64 size = logSize();
    if (m_protectedLogSize >= 0 && size != m_protectedLogSize)
        return fail(QStringLiteral("the read-only log was written"));
    if (size > MaxLogSize)
        return fail(QStringLiteral("the log grew to %1 bytes").arg(size));
    if (m_console.count() > 0)
        return fail(QStringLiteral("the console got ") + describe(m_console.messages().first()));
    // What the plugin did has been checked; a long run must not hoard it.
    StandIn::Record::instance().clear();
    return true;
}

// Judges the calls one tick made, starting at firstCall. An unloaded plugin must leave the record,
// the roster and the log as they were; a loaded one may handle one contact.
bool PromiseChecker::checkTick(int firstCall, bool wasLoaded, const QStringList &rosterBefore, qint64 logBefore)
{
    const QList<StandIn::Call> &calls = StandIn::Record::instance().calls();
    if (!wasLoaded) {
        if (calls.size() != firstCall)
            return fail(QStringLiteral("a tick while not loaded called ") + calls.at(firstCall).ev);
        if (rosterState() != rosterBefore)
            return fail(QStringLiteral("a tick while not loaded changed the roster"));
        if (logSize() != logBefore)
            return fail(QStringLiteral("a tick while not loaded wrote to the log"));
        return true;
    }
    int notices = 0;
    int messages = 0;
    int customs = 0;
    const QString wishHead = QString::fromUtf8(WishHead);
    // The birthday a wish follows: a contact without an id is known by the
    // name it was told under.
    QString told;
    for (int i = firstCall; i < calls.size(); ++i) {
        const StandIn::Call &call = calls.at(i);
        if (call.ev == QLatin1String("notify")) {
            // A notice, a wish, the notification about that wish and one group entry count as 1, 1
            // and 1, and so pass. The notice's text is kept for the wish that follows it.
            if (!call.value(QStringLiteral("text")).toString().startsWith(wishHead)) {
                ++notices;
                told = call.value(QStringLiteral("text")).toString();
            }
        } else if (call.ev == QLatin1String("sendMessage")) {
            ++messages;
            if (!checkWish(call.value(QStringLiteral("account")), call.value(QStringLiteral("to")),
                           call.value(QStringLiteral("text")), told))
                return false;
        } else if (call.ev == QLatin1String("addCustom")) {
            ++customs;
        }
    }
    if (notices > 1 || messages > 1 || customs > 1)
        return fail(
            QStringLiteral("one tick handled more than one contact (%1 notifications, %2 wishes, %3 group entries)")
                .arg(notices)
                .arg(messages)
                .arg(customs));
    // Handled contacts are counted by their birthday notice, so a tick without one adds nothing.
    if (notices)
        ++m_handled;
    return true;
}

// Checks a sent wish against the settings, the account, the contact and its birthday, then against
// the wishes already sent. The settings are read through the first copy's plugin even when the
// second one sent it.
bool PromiseChecker::checkWish(const QVariant &account, const QVariant &to, const QVariant &text, const QString &told)
{
    const QString accountId = account.toString();
    const QString contactId = to.toString();
    const QString who = accountId + QLatin1Char('/') + contactId;
    if (!StandIn::storedSetting(plugin(), QStringLiteral("auto_send_wish")).isChecked())
        return fail(QStringLiteral("a wish to ") + who + QStringLiteral(" with auto_send_wish unchecked"));
    if (text.toString().isEmpty())
        return fail(QStringLiteral("an empty wish to ") + who);
    if (text.toString() != StandIn::storedSetting(plugin(), QStringLiteral("msg_wish")).getText())
        return fail(QStringLiteral("a wish to ") + who + QStringLiteral(" with another text than msg_wish"));
    const int a = findAccount(accountId);
    if (a < 0 || !m_accounts.at(a)->isLoggedIn())
        return fail(QStringLiteral("a wish through an account not logged in: ") + who);
    const int minAge = StandIn::storedSetting(plugin(), QStringLiteral("min_age")).getIntValue();
    bool birthday = false;
    bool known = false;
    // Contacts may share an account and id, and the record cannot tell them apart, so a matching
    // birthday on any valid one of them is enough.
    for (const Contact &c : m_contacts) {
        if (c.account != a || c.id != contactId || !c.valid)
            continue;
        known = true;
        for (const KelvoField &field : c.extra) {
            const QDate birth = field.getDate();
            // As the date is the birthday itself, the difference of years is the age reached: born
            // in 2000, with 2018 as the year, gives 18 and passes a min_age of 18.
            if (field.getId() == QLatin1String(BirthdayId) && !birth.isNull() && isBirthdayOn(birth, m_date)
                && m_date.year() - birth.year() >= minAge)
                birthday = true;
        }
    }
    if (!known)
        return fail(QStringLiteral("a wish to ") + who + QStringLiteral(", no contact of that account"));
    if (!birthday)
        return fail(QStringLiteral("a wish to ") + who + QStringLiteral(" on a day that is not its birthday"));
    // With an id the key is account/id|date. Without one it is account/|notice|date, so two
    // contacts without ids can both get a wish if their notices differ.
    const QString key = who + QLatin1Char('|') + (contactId.isEmpty() ? told + QLatin1Char('|') : QString())
                        + m_date.toString(Qt::ISODate);
    if (m_wishKeys.contains(key))
        return fail(QStringLiteral("a second wish to ") + who + QStringLiteral(" on one date"));
    m_wishKeys.insert(key);
    m_wishes.append(Wish{accountId, contactId, m_date});
    return true;
}

// The counts last until loadLibrary clears them, so a plugin loaded repeatedly in one life of its
// library must connect each signal just once.
bool PromiseChecker::checkConnections()
{
    for (const StandIn::Call &call : StandIn::Record::instance().callsOf(QStringLiteral("connect"))) {
        const QString key = call.value(QStringLiteral("source")).toString() + QLatin1Char(':')
                            + call.value(QStringLiteral("signal")).toString();
        if (++m_connections[key] > 1)
            return fail(QStringLiteral("a second connection of ") + describe(key));
    }
    return true;
}

// After a reset the accounts logged in count as seen, and the others are forgotten, so a later
// login makes them unseen again.
void PromiseChecker::resetSeen()
{
    m_seen = loggedIn();
}

QSet<int> PromiseChecker::loggedIn() const
{
    QSet<int> accounts;
    for (int a = 0; a < m_accounts.size(); ++a) {
        if (m_accounts.at(a)->isLoggedIn())
            accounts.insert(a);
    }
    return accounts;
}

// Checks that the plugin's traces are gone from the given accounts, or from all logged-in ones if
// the set is empty. Excused contacts are skipped by their account/id key, and entries says whether
// leftover group entries are a failure.
bool PromiseChecker::checkRestored(const QString &step, const QSet<int> &accounts, const QSet<QString> &excused,
                                   bool entries)
{
    for (const StandIn::RosterSnapshot::Entry &entry : StandIn::rosterSnapshot().entries) {
        if (entries && entry.owner == m_pluginId)
            return fail(QStringLiteral("after ") + step + QStringLiteral(" a group entry is left: ")
                        + describe(entry.display));
    }
    const QSet<int> checked = accounts.isEmpty() ? loggedIn() : accounts;
    for (const Contact &c : m_contacts) {
        // Contacts of accounts that are logged out are skipped here, so their marks may stay until
        // a later check covers them.
        if (!checked.contains(c.account)
            || excused.contains(m_accounts.at(c.account)->getId() + QLatin1Char('/') + c.id))
            continue;
        const QString shown = c.buddy.getDisplay();
        // Applies also to a name the user gave with a mark in it; contacts that cannot be renamed
        // are exempt.
        if (c.renamable && holdsMark(shown))
            return fail(QStringLiteral("after ") + step + QStringLiteral(" a mark is left: ") + describe(shown));
        // The exact name is required only if no given name ever held a mark. Otherwise the name
        // without its mark may rightly differ from the one given.
        if (!c.everGivenMark && shown != c.lastGiven)
            return fail(QStringLiteral("after ") + step + QStringLiteral(" ") + describe(shown)
                        + QStringLiteral(" shows instead of ") + describe(c.lastGiven));
    }
    return true;
}

// The order is kept, so comparing two of these lists finds a changed name as well as an entry
// added, removed or moved.
QStringList PromiseChecker::rosterState() const
{
    QStringList state;
    for (const Contact &c : m_contacts)
        state << c.buddy.getDisplay();
    for (const StandIn::RosterSnapshot::Entry &entry : StandIn::rosterSnapshot().entries)
        state << entry.owner + QLatin1Char('=') + entry.display;
    return state;
}

qint64 PromiseChecker::logSize() const
{
    // A new QFileInfo each time avoids a cached size; a missing file gives 0.
    return QFileInfo(m_logPath).size();
}

void PromiseChecker::rememberText(const QString &text)
{
    // A text without a recognisable byte is left out, as checkLog could not tell it from a fixed
    // line.
    if (holdsTell(text.toUtf8()) && !m_secrets.contains(text))
        m_secrets.append(text);
}

// Gives the first account with this id, or -1. tick relies on the -1, which is below every account
// number, to drop all unseen accounts.
int PromiseChecker::findAccount(const QString &id) const
{
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i)->getId() == id)
            return i;
    }
    return -1;
}

} // namespace Reliability
