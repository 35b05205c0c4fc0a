#include "commandline.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>

namespace KelvoSim {

namespace {

// The parser holds the options it was given by pointer, so they live as
// long as it does. The help option is a plain one: the parser's own would
// offer Qt's options too, and a host program's command line is its own.
struct CommandLine
{
    CommandLine(const HostProgram &program, const QString &defaultPlugin);

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption json;
    QCommandLineOption live;
    QCommandLineOption plugin;
    QCommandLineOption workdir;
};

CommandLine::CommandLine(const HostProgram &program, const QString &defaultPlugin)
    : help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")),
      json(QStringLiteral("json"), QStringLiteral("One JSON object per event on standard output.")),
      live(QStringLiteral("live"), program.liveHelp),
      plugin(QStringLiteral("plugin"),
             QStringLiteral("The plugin library to load (default: %1).").arg(defaultPlugin),
             QStringLiteral("PATH")),
      workdir(QStringLiteral("workdir"),
              QStringLiteral("Directory made current before the library is loaded, created if missing; "
                             "the plugin's log lands there (default: the current one)."),
              QStringLiteral("DIR"))
{
    parser.setApplicationDescription(program.description);
    parser.addOption(help);
    if (program.json)
        parser.addOption(json);
    parser.addOptions({live, plugin, workdir});
    parser.addPositionalArgument(QStringLiteral("WORLD.json"), QStringLiteral("The world to run."));
}

} // namespace

bool parseHostOptions(const HostProgram &program, const QStringList &arguments, const QString &defaultPlugin,
                      HostOptions *options, QString *error)
{
    CommandLine line(program, defaultPlugin);
    if (!line.parser.parse(arguments)) {
        *error = line.parser.errorText();
        return false;
    }
    if (line.parser.isSet(line.help)) {
        options->help = true;
        return true;
    }
    const QStringList worlds = line.parser.positionalArguments();
    if (worlds.size() != 1) {
        *error = worlds.isEmpty() ? QStringLiteral("no world file given")
                                  : QStringLiteral("one world file expected, %1 given").arg(worlds.size());
        return false;
    }
    if (line.parser.isSet(line.plugin) && line.parser.value(line.plugin).isEmpty()) {
        *error = QStringLiteral("--plugin: the path is empty");
        return false;
    }
    options->json = program.json && line.parser.isSet(line.json);
    options->live = line.parser.isSet(line.live);
    options->plugin = QFileInfo(line.parser.isSet(line.plugin) ? line.parser.value(line.plugin) : defaultPlugin)
                          .absoluteFilePath();
    options->world = worlds.first();
    options->workdir = line.parser.value(line.workdir);
    return true;
}

QString hostHelpText(const HostProgram &program, const QString &defaultPlugin)
{
    CommandLine line(program, defaultPlugin);
    return line.parser.helpText();
}

QString hostUsageLine(const HostProgram &program)
{
    return QStringLiteral("Usage: ") + program.name + (program.json ? QStringLiteral(" [--json]") : QString())
           + QStringLiteral(" [--live] [--plugin PATH] [--workdir DIR] WORLD.json (see --help)");
}

} // namespace KelvoSim
