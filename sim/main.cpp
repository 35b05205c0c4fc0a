// kelvo-sim: runs the plugin library in the stand-in host over the days of a
// world file, or live on the system clock, and shows what the user would see.

#include "commandline.h"
#include "engine.h"
#include "forecast.h"
#include "jsonstream.h"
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

// The plugin built beside the simulator, else the one installed with it.
QString defaultPluginPath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString built = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral(KELVO_SIM_BUILT_PLUGIN)));
    const QString installed = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral(KELVO_SIM_INSTALLED_PLUGIN)));
    return QFileInfo::exists(built) || !QFileInfo::exists(installed) ? built : installed;
}

KelvoSim::HostProgram program()
{
    return {QStringLiteral("kelvo-sim"),
            QStringLiteral("Runs the Bonavo birthday plugin in a stand-in Kelvo host, on the roster and the "
                           "timeline of a world file."),
            QStringLiteral("Run on the system clock with the plugin's own timer until SIGINT, SIGTERM or SIGHUP; "
                           "the world's times and actions are not used."),
            true, true};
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
    if (!KelvoSim::parseHostOptions(program(), QCoreApplication::arguments(), defaultPluginPath(), &options, &error))
        return fail(error + QLatin1Char('\n') + KelvoSim::hostUsageLine(program()), BadInput);
    Output out;
    if (options.help) {
        return out.write(KelvoSim::hostHelpText(program(), defaultPluginPath()).toUtf8(), true)
                   ? Success
                   : fail(out.message(), OutputFailure);
    }

    KelvoSim::World world;
    QString warning;
    if (!KelvoSim::readWorld(options.world, &world, &error)
        || !KelvoSim::enterWorkdir(options.workdir, &error, &warning)) {
        return fail(error, BadInput);
    }
    // Live, the plugin is loaded at once whatever the world's actions say.
    const QString idle = options.live ? QString() : KelvoSim::idleWorldWarning(world);

    if (options.upcoming > 0)
        return runUpcoming(options, world, out);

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
        for (const QString &text : {warning, idle}) {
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
