// kelvo-sim: runs the plugin library in the stand-in host over the days of a
// world file, or live on the system clock, and shows what the user would see.

#include "engine.h"
#include "jsonstream.h"
#include "terminationwatcher.h"
#include "timeline.h"
#include "workdir.h"
#include "worldreader.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cstdio>

namespace {

enum ExitCode { Success = 0, BadInput = 2, PluginFailure = 3 };

void writeOut(const QByteArray &bytes, bool flush)
{
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    if (flush)
        std::fflush(stdout);
}

// Messages go out in UTF-8, as the stream does, whatever the locale.
void printMessage(const QString &message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "kelvo-sim: %s\n", message.toUtf8().constData());
}

int fail(const QString &message, ExitCode code)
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

struct Options
{
    bool json = false;
    bool live = false;
    QString plugin;
    QString workdir;
    QString world;
};

// False with *error set for a command line that cannot run.
bool parseCommandLine(QCommandLineParser &parser, Options *options, QString *error)
{
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object per event on standard output."));
    const QCommandLineOption live(QStringLiteral("live"),
                                  QStringLiteral("Run on the system clock with the plugin's own timer until "
                                                 "SIGINT or SIGTERM; the world's times and actions are not used."));
    const QCommandLineOption plugin(QStringLiteral("plugin"),
                                    QStringLiteral("The plugin library to load (default: %1).").arg(defaultPluginPath()),
                                    QStringLiteral("PATH"));
    const QCommandLineOption workdir(QStringLiteral("workdir"),
                                     QStringLiteral("Directory made current before the library is loaded, created if "
                                                    "missing; the plugin's log lands there (default: the current one)."),
                                     QStringLiteral("DIR"));
    parser.setApplicationDescription(QStringLiteral("Runs the Bonavo birthday plugin in a stand-in Kelvo host, on the "
                                                    "roster and the timeline of a world file."));
    parser.addHelpOption();
    parser.addOptions({json, live, plugin, workdir});
    parser.addPositionalArgument(QStringLiteral("WORLD.json"), QStringLiteral("The world to run."));

    if (!parser.parse(QCoreApplication::arguments())) {
        *error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help")))
        return true;
    const QStringList worlds = parser.positionalArguments();
    if (worlds.size() != 1) {
        *error = worlds.isEmpty() ? QStringLiteral("no world file given")
                                  : QStringLiteral("one world file expected, %1 given").arg(worlds.size());
        return false;
    }
    options->json = parser.isSet(json);
    options->live = parser.isSet(live);
    options->plugin = parser.isSet(plugin) ? parser.value(plugin) : defaultPluginPath();
    options->workdir = parser.value(workdir);
    options->world = worlds.first();
    // Before the current directory moves.
    options->plugin = QFileInfo(options->plugin).absoluteFilePath();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-sim"));

    QCommandLineParser parser;
    Options options;
    QString error;
    if (!parseCommandLine(parser, &options, &error))
        return fail(error + QStringLiteral("\nUsage: kelvo-sim [--json] [--live] [--plugin PATH] "
                                               "[--workdir DIR] WORLD.json (see --help)"),
                        BadInput);
    if (parser.isSet(QStringLiteral("help"))) {
        writeOut(parser.helpText().toUtf8(), true);
        return Success;
    }

    KelvoSim::World world;
    if (!KelvoSim::readWorld(options.world, &world, &error) || !KelvoSim::enterWorkdir(options.workdir, &error))
        return fail(error, BadInput);

    KelvoSim::Engine engine(world);
    KelvoSim::Timeline timeline;
    engine.setEventSink([&](const KelvoSim::Event &event) {
        writeOut(options.json ? KelvoSim::jsonLine(event) : timeline.format(event).toUtf8(), options.live);
    });
    engine.setWarningSink([](const QString &warning) { printMessage(QStringLiteral("warning: ") + warning); });
    if (!options.json)
        writeOut(KelvoSim::worldSummary(world, options.world).toUtf8(), options.live);

    if (!options.live) {
        if (!engine.start(options.plugin))
            return fail(engine.errorString(), PluginFailure);
        engine.finish();
        std::fflush(stdout);
        return Success;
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
    return app.exec();
}
