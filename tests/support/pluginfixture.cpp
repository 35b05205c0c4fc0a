// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"

#include <clock.h>
#include <hostcontrol.h>

#include <kelvofield.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

namespace {
// The build's plugin library, or the copy of it that BONAVO_TEST_PLUGIN
// names: a build runs some of its tests again on another copy (one linked
// to another C runtime) without building them again.
QString pluginPath()
{
    // qgetenv() gives an empty array for a variable that is unset as well as for one set to
    // nothing, so both fall back to the build's path. The variable's bytes are in the system's
    // encoding, the macro's in UTF-8.
    const QByteArray other = qgetenv("BONAVO_TEST_PLUGIN");
    return other.isEmpty() ? QString::fromUtf8(BONAVO_PLUGIN_PATH) : QString::fromLocal8Bit(other);
}
} // namespace

// A failed load does not stop the constructor: isLoaded() then returns false and loadError() says
// why, so a test can look at the failure. m_dir must stay declared before m_current, which takes
// its path, and it is destroyed after both m_current and m_library.
PluginFixture::PluginFixture(const QDate &date, const QString &pluginId)
    : m_dir(new QTemporaryDir), m_current(m_dir->path()), m_pluginId(pluginId)
{
    // The host is emptied and dated before the library loads, so loading starts from nothing an
    // earlier fixture left.
    StandIn::resetHost();
    StandIn::Clock::setDate(date);
    if (m_library.load(pluginPath())) {
        // Asked once the library is in: on Windows the clock reaches only
        // modules the loader has redirected.
        if (!StandIn::Clock::isInEffect())
            qFatal("the stand-in host's clock does not reach the plugin: on Linux, link kelvo_host ahead of "
                   "QtCore; on Windows, the plugin's import of QDate::currentDate() was not redirected");
        StandIn::setPluginId(m_library.plugin(), pluginId);
    }
}

// The library goes first, while the host still stands; then the host is emptied and the system's
// date comes back. unload() is not called here, so a test that wants unloadPlugin() to run calls
// it itself.
PluginFixture::~PluginFixture()
{
    unloadLibrary();
    StandIn::resetHost();
    StandIn::Clock::useSystemDate();
}

bool PluginFixture::isLoaded() const
{
    return m_library.isLoaded();
}
QString PluginFixture::loadError() const
{
    return m_library.errorString();
}
KelvoPlugin *PluginFixture::plugin() const
{
    return m_library.plugin();
}
QString PluginFixture::directory() const
{
    return m_dir->path();
}

void PluginFixture::unloadLibrary()
{
    m_library.unload();
}

void PluginFixture::setDate(const QDate &date)
{
    StandIn::Clock::setDate(date);
}

void PluginFixture::tick(int count)
{
    // plugin() is asked anew for every tick, because steps run inside a tick may change what is
    // loaded. A count of 0 or less delivers nothing.
    for (int i = 0; i < count; ++i)
        StandIn::deliverTick(plugin());
}

bool PluginFixture::load()
{
    // The library must be loaded: the pointer is used without a check, here and in unload().
    return plugin()->loadPlugin();
}

void PluginFixture::unload()
{
    plugin()->unloadPlugin();
}

void PluginFixture::quit()
{
    // This goes out as a signal of the core, not through plugin(), so it reaches whatever is
    // connected to it.
    StandIn::emitSignal(StandIn::CoreId, "app_quitting");
}

bool PluginFixture::set(const QString &key, const QVariant &value)
{
    return StandIn::setSetting(plugin(), key, value);
}

void PluginFixture::step(const QString &name)
{
    // A name not listed here ends the test program through qFatal(), so a mistyped data row cannot
    // pass as a step that did nothing. The result of load() is dropped.
    if (name == QLatin1String("tick"))
        tick();
    else if (name == QLatin1String("unload"))
        unload();
    else if (name == QLatin1String("quit"))
        quit();
    else if (name == QLatin1String("load"))
        load();
    else if (name == QLatin1String("free"))
        unloadLibrary();
    else
        qFatal("PluginFixture::step: no such step: %s", qPrintable(name));
}

// Counts down by registering itself again. With nth = 3, the next call of this kind registers nth
// = 2, the one after it nth = 1, and the third runs the steps. The lambdas copy ev and steps
// because they run after this method has returned; the fixture must live until then.
void PluginFixture::actInside(const QString &ev, int nth, const QStringList &steps)
{
    m_insideEnded = -1;
    if (nth > 1) {
        StandIn::Record::instance().runInside(ev, [this, ev, nth, steps] { actInside(ev, nth - 1, steps); });
        return;
    }
    StandIn::Record::instance().runInside(ev, [this, steps] {
        for (const QString &name : steps)
            step(name);
        // Taken after the last step, so calls the steps made are counted in. If the record then
        // holds 5 calls, the caller's next one is at index 5.
        m_insideEnded = StandIn::Record::instance().size();
    });
}

KelvoAccountConnection *PluginFixture::addAccount(const QString &id, const QString &protocol, bool loggedIn)
{
    return StandIn::addAccount(id, protocol, loggedIn);
}

KelvoBuddy PluginFixture::addContact(KelvoAccountConnection *account, const QString &id, const QString &display,
                                     const QDate &birthday)
{
    StandIn::ContactSpec spec;
    spec.id = id;
    spec.display = display;
    // Without a valid date the contact gets no "birthday" field at all, rather than an empty one.
    if (birthday.isValid())
        spec.extra << KelvoField::dateInfo("birthday", birthday);
    return StandIn::addContact(account, spec);
}

KelvoBuddy PluginFixture::addContact(KelvoAccountConnection *account, const StandIn::ContactSpec &spec)
{
    return StandIn::addContact(account, spec);
}

QList<StandIn::Call> PluginFixture::calls(const QString &ev) const
{
    if (ev.isEmpty())
        return StandIn::Record::instance().calls();
    return StandIn::Record::instance().callsOf(ev);
}

QStringList PluginFixture::events() const
{
    QStringList result;
    for (const StandIn::Call &call : StandIn::Record::instance().calls())
        result << call.ev;
    return result;
}

void PluginFixture::clearCalls()
{
    StandIn::Record::instance().clear();
}

QByteArray PluginFixture::log() const
{
    QFile file(m_dir->filePath("bvp_log.txt"));
    // A log that was never made reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList PluginFixture::logLines() const
{
    QStringList lines;
    const QByteArray text = log();
    const QByteArray lineEnd = stored("\n");
    int start = 0;
    // On Windows "ab\r\ncd" gives end = 2, so "ab\n" is added and start moves to 4; no line end
    // follows, so "cd" is added without "\n" and the loop stops.
    while (start < text.size()) {
        const int end = text.indexOf(lineEnd, start);
        if (end < 0) {
            lines << QString::fromLatin1(text.mid(start));
            break;
        }
        lines << QString::fromLatin1(text.mid(start, end - start)) + QLatin1Char('\n');
        start = end + lineEnd.size();
    }
    return lines;
}

QByteArray PluginFixture::stored(const QByteArray &text)
{
#if defined(Q_OS_WIN)
    // The log is written in text mode.
    QByteArray result = text;
    // Every "\n" is replaced, also one that already has "\r" before it, so the text must come with
    // plain "\n" ends.
    return result.replace("\n", "\r\n");
#else
    return text;
#endif
}

QStringList PluginFixture::roster() const
{
    QStringList result;
    for (const StandIn::RosterSnapshot::Account &account : StandIn::rosterSnapshot().accounts) {
        for (const StandIn::RosterSnapshot::Contact &contact : account.contacts)
            result << account.id + "/" + contact.id + "=" + contact.display;
    }
    return result;
}
