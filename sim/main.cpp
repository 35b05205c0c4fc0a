// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo-sim: runs the plugin library in the stand-in host over the days of a
// world file, or live on the system clock, and shows what the user would see.

#include "commandline.h"
#include "engine.h"
#include "forecast.h"
#include "jsonstream.h"
#include "quoting.h"
#include "zonepin.h"
#include "standardstreams.h"
#include "terminationwatcher.h"
#include "timeline.h"
#include "workdir.h"
#include "worldreader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

using KelvoSim::BadInput;
using KelvoSim::OutputFailure;
using KelvoSim::PluginFailure;
using KelvoSim::Success;

QString outputMessage(int errorNumber)
{
    return QStringLiteral("cannot write to standard output: ") + QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Standard output, watched: what the run shows is its result, so the first
// failed write or flush (a full disk, a closed descriptor) is kept, and
// nothing is written after it.
class Output
{
public:
    // False once anything written has failed to go out.
    bool write(const QByteArray &bytes, bool flush)
    {
        if (m_error == 0 && std::fwrite(bytes.constData(), 1, bytes.size(), stdout) != size_t(bytes.size()))
            fault();
        return flush ? this->flush() : check();
    }

    bool flush()
    {
        if (m_error == 0 && std::fflush(stdout) != 0)
            fault();
        return check();
    }

    bool failed() const { return m_error != 0; }
    QString message() const { return outputMessage(m_error); }

private:
    void fault() { m_error = errno != 0 ? errno : EIO; }
    bool check()
    {
        if (m_error == 0 && std::ferror(stdout))
            fault();
        return m_error == 0;
    }

    int m_error = 0;
};

// Messages go out in UTF-8, as the stream does, whatever the locale.
void printMessage(const QString &message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "kelvo-sim: %s\n", message.toUtf8().constData());
}

int fail(const QString &message, KelvoSim::ExitStatus code)
{
    printMessage(message);
    return code;
}

KelvoSim::HostProgram program()
{
    return {QStringLiteral("kelvo-sim"),
            QStringLiteral("Runs the Bonavo birthday plugin in a stand-in Kelvo host, on the roster and the "
                           "timeline of a world file."),
            QStringLiteral("Run on the system clock with the plugin's own timer until SIGINT, SIGTERM or SIGHUP; "
                           "the world's times and actions are not used."),
            true,
            true,
            true};
}

// --upcoming: the world's own run is the past and shows nothing; what the
// plugin does after it is the output.
int runUpcoming(const KelvoSim::HostOptions &options, const KelvoSim::World &world, Output &out)
{
    const KelvoSim::Forecast forecast(world, options.upcoming);
    QString error;
    if (!forecast.isWritable(&error))
        return fail(error, BadInput);
    KelvoSim::Engine engine(forecast.runWorld());
    // Only what the host sees is shown, and that is the same without the
    // ticks that cannot change it.
    engine.setQuietTicksSkipped(true);
    KelvoSim::ForecastText text(forecast);
    bool showing = false;
    const auto show = [&](const QByteArray &bytes) {
        if (!out.write(bytes, false))
            engine.interrupt();
    };
    engine.setEventSink([&](const KelvoSim::Event &event) {
        if (showing && KelvoSim::Forecast::isShown(event))
            show(options.json ? KelvoSim::jsonLine(event) : text.format(event).toUtf8());
    });
    engine.setWarningSink([](const QString &warning) { printMessage(QStringLiteral("warning: ") + warning); });
    if (!engine.start(options.plugin))
        return fail(engine.errorString(), PluginFailure);

    engine.runUntil(forecast.from());
    const bool loaded = engine.isPluginLoaded();
    show(options.json ? KelvoSim::forecastJsonHeading(forecast, loaded) : text.heading(options.world, loaded).toUtf8());
    showing = true;
    engine.runUntil(forecast.until());
    showing = false;
    if (!options.json)
        show(text.finish().toUtf8());
    // The host's quit and the unload come after the last date.
    engine.finish();
    return out.flush() ? Success : fail(out.message(), OutputFailure);
}

#ifdef Q_OS_UNIX
// --follow: a forecast costs what lies ahead of the session, not its past.
// The process runs the session's world once, then keeps the plugin where
// the session is: each later world the desk sends is the same session
// further on (its actions those before and more), so the engine takes the
// new actions into its timeline and runs on to the new world's end, as a
// replay of that world would, and with the same ticks left out. Each
// forecast then runs in a copy of the process (fork()), which goes on from
// there and ends; the process itself stays at the present. A forecast
// still running when the next world comes is killed first: its partial
// last line is closed by a newline, and the next forecast's lines come
// after it, under their own number.
class Follower
{
public:
    Follower(const KelvoSim::HostOptions &options, const KelvoSim::World &world, Output &out)
        : m_options(options), m_out(out), m_world(world), m_engine(followedWorld(world))
    {
    }
    ~Follower() { stopForecast(); }

    int run()
    {
        m_engine.setQuietTicksSkipped(true);
        m_engine.setEventSink([this](const KelvoSim::Event &event) {
            if (m_showing && KelvoSim::Forecast::isShown(event) && !m_out.write(KelvoSim::jsonLine(event), false))
                m_engine.interrupt();
        });
        m_engine.setWarningSink([](const QString &warning) { printMessage(QStringLiteral("warning: ") + warning); });
        if (!m_engine.start(m_options.plugin))
            return fail(m_engine.errorString(), PluginFailure);
        answer(m_world);
        QByteArray path;
        while (nextPath(&path)) {
            ++m_run;
            KelvoSim::World later;
            QString error;
            if (!KelvoSim::readWorld(QString::fromLocal8Bit(path), &later, &error)) {
                failed(error);
                continue;
            }
            if (!goOnTo(later))
                return fail(QStringLiteral("%1: not the followed session further on")
                                .arg(KelvoSim::quoted(QString::fromLocal8Bit(path))),
                            BadInput);
            answer(later);
        }
        return m_out.flush() ? Success : fail(m_out.message(), OutputFailure);
    }

private:
    // The session's world with no end of its own: the engine goes on for as
    // long as the session does.
    static KelvoSim::World followedWorld(const KelvoSim::World &world)
    {
        KelvoSim::World followed = world;
        followed.end = qMax(world.end, KelvoSim::localTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        return followed;
    }

    static bool sameAction(const KelvoSim::Action &a, const KelvoSim::Action &b)
    {
        return a.at == b.at && a.fields() == b.fields();
    }

    // The later world's actions begin with those followed so far; the rest
    // join the engine's timeline.
    bool goOnTo(const KelvoSim::World &later)
    {
        const QList<KelvoSim::Action> &known = m_world.actions;
        if (later.start != m_world.start || later.end < m_engine.now() || later.actions.size() < known.size())
            return false;
        for (int i = 0; i < known.size(); ++i) {
            if (!sameAction(later.actions.at(i), known.at(i)))
                return false;
        }
        for (int i = known.size(); i < later.actions.size(); ++i) {
            if (!m_engine.schedule(later.actions.at(i)))
                return false;
        }
        m_world = later;
        return true;
    }

    void answer(const KelvoSim::World &world)
    {
        const KelvoSim::Forecast forecast(world, m_options.upcoming);
        QString error;
        if (!forecast.isWritable(&error))
            return failed(error);
        m_engine.runUntil(forecast.from());
        stopForecast();
        m_out.flush();
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0)
            return failed(QStringLiteral("cannot start the forecast: ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (child > 0) {
            m_child = child;
            m_childRun = m_run;
            return;
        }
#ifdef Q_OS_LINUX
        // A copy whose process is gone has nobody to answer.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (::getppid() != parent)
            ::_exit(1);
        const bool loaded = m_engine.isPluginLoaded();
        m_out.write(KelvoSim::forecastJsonHeading(forecast, loaded, m_run), false);
        m_showing = true;
        m_engine.runUntil(forecast.until());
        m_out.write(KelvoSim::jsonLine(KelvoSim::Event(forecast.until(), QStringLiteral("upcoming-end"),
                                                       {qMakePair(QStringLiteral("run"), QVariant(m_run))})),
                    true);
        // The copy leaves the library and the host as they are: they are
        // the process's, whose copy this is.
        ::_exit(m_out.failed() ? OutputFailure : Success);
    }

    void failed(const QString &message)
    {
        failed(m_run, message);
    }
    void failed(int run, const QString &message)
    {
        m_out.write(KelvoSim::jsonLine(KelvoSim::Event(m_engine.now(), QStringLiteral("upcoming-failed"),
                                                       {qMakePair(QStringLiteral("run"), QVariant(run)),
                                                        qMakePair(QStringLiteral("message"), QVariant(message))})),
                    true);
    }

    void stopForecast()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        m_out.write("\n", true);
    }

    // A copy that ended of itself, reaped; one that did not end well is said.
    void reap()
    {
        int status = 0;
        if (m_child <= 0 || ::waitpid(m_child, &status, WNOHANG) != m_child)
            return;
        m_child = -1;
        if (WIFSIGNALED(status)) {
            failed(m_childRun, QStringLiteral("the forecast's process was ended by signal %1 (%2)")
                                   .arg(WTERMSIG(status))
                                   .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status)))));
        } else if (WEXITSTATUS(status) != Success) {
            failed(m_childRun, QStringLiteral("the forecast's process ended with status %1").arg(WEXITSTATUS(status)));
        }
    }

    // The next line of standard input, without its newline; false at its end.
    bool nextPath(QByteArray *path)
    {
        for (;;) {
            const int newline = m_input.indexOf('\n');
            if (newline >= 0) {
                *path = m_input.left(newline);
                m_input.remove(0, newline + 1);
                if (!path->isEmpty())
                    return true;
                continue;
            }
            pollfd input = {STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&input, 1, m_child > 0 ? 100 : -1);
            reap();
            if (ready <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            m_input.append(buffer, int(got));
        }
    }

    const KelvoSim::HostOptions &m_options;
    Output &m_out;
    KelvoSim::World m_world; // the last world followed
    KelvoSim::Engine m_engine;
    bool m_showing = false;
    int m_run = 1;
    pid_t m_child = -1;
    int m_childRun = 0;
    QByteArray m_input;
};
#endif

} // namespace

int main(int argc, char *argv[])
{
    // Before anything opens a file that could take standard output's number.
    if (!KelvoSim::guardStandardStreams())
        return fail(outputMessage(EBADF), OutputFailure);
    // A reader that goes away (`| head -1`) is output that cannot be
    // written, with its own status, not a death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    KelvoSim::pinLocalZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-sim"));

    KelvoSim::HostOptions options;
    QString error;
    // The plugin built beside the simulator, else the one installed with it.
    const QString defaultPlugin = KelvoSim::pluginBesideProgram(QStringLiteral(KELVO_SIM_BUILT_PLUGIN),
                                                                QStringLiteral(KELVO_SIM_INSTALLED_PLUGIN));
    if (!KelvoSim::parseHostOptions(program(), QCoreApplication::arguments(), defaultPlugin, &options, &error))
        return fail(error + QLatin1Char('\n') + KelvoSim::hostUsageLine(program()), BadInput);
    Output out;
    if (options.help) {
        return out.write(KelvoSim::hostHelpText(program(), defaultPlugin).toUtf8(), true)
                   ? Success
                   : fail(out.message(), OutputFailure);
    }

    KelvoSim::World world;
    QString warning;
    QStringList notes; // of times the clocks show twice
    if (!KelvoSim::readWorld(options.world, &world, &error, &notes)
        || !KelvoSim::enterWorkdir(options.workdir, &error, &warning)) {
        return fail(error, BadInput);
    }
    // Live, the plugin is loaded at once whatever the world's actions say.
    const QString idle = options.live ? QString() : KelvoSim::idleWorldWarning(world);

#ifdef Q_OS_UNIX
    if (options.follow)
        return Follower(options, world, out).run();
#endif
    if (options.upcoming > 0) {
        for (const QString &note : notes)
            printMessage(QStringLiteral("warning: ") + note);
        return runUpcoming(options, world, out);
    }

    KelvoSim::Engine engine(world);
    KelvoSim::Timeline timeline(world.settings);
    bool stopping = false;
    // Output that cannot go out ends the run: simulated, after the step in
    // progress; live, as a quit would, once the event loop is back.
    const auto outputFailed = [&]() {
        if (stopping)
            return;
        stopping = true;
        if (!options.live) {
            engine.interrupt();
            return;
        }
        QTimer::singleShot(0, &app, [&engine]() {
            engine.stopLive();
            QCoreApplication::exit(OutputFailure);
        });
    };
    // The run says its first word once the library has loaded, with the
    // first event: a library that cannot be loaded is all it has to say.
    bool begun = false;
    const auto begin = [&]() {
        begun = true;
        for (const QString &text : QStringList{warning, idle} + notes) {
            if (!text.isEmpty())
                printMessage(QStringLiteral("warning: ") + text);
        }
        const KelvoSim::RunKind kind = options.live ? KelvoSim::RunKind::Live : KelvoSim::RunKind::Simulated;
        return options.json || out.write(KelvoSim::worldSummary(world, options.world, kind).toUtf8(), options.live);
    };
    engine.setEventSink([&](const KelvoSim::Event &event) {
        if ((!begun && !begin())
            || !out.write(options.json ? KelvoSim::jsonLine(event) : timeline.format(event).toUtf8(), options.live)) {
            outputFailed();
        }
    });
    engine.setWarningSink([](const QString &warning) { printMessage(QStringLiteral("warning: ") + warning); });

    if (!options.live) {
        if (!engine.start(options.plugin))
            return fail(engine.errorString(), PluginFailure);
        engine.finish();
        return out.flush() ? Success : fail(out.message(), OutputFailure);
    }

    // Watching before the library loads: a signal that comes early waits in
    // the socket until the event loop runs.
    KelvoSim::TerminationWatcher watcher;
    QObject::connect(&watcher, &KelvoSim::TerminationWatcher::requested, [&engine]() {
        engine.stopLive();
        QCoreApplication::quit();
    });
    if (!engine.startLive(options.plugin))
        return fail(engine.errorString(), PluginFailure);
    const int code = app.exec();
    return out.flush() ? code : fail(out.message(), OutputFailure);
}
