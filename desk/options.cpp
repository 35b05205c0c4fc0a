/*
 * Turns the command line into an Options and produces the texts that go with it. parseOptions and
 * helpText each build a CommandLine of their own, so the help describes the same options that
 * parsing accepts. On a false return *error is set and *options is as it was. usageLine is written
 * out by hand and has to follow any change to the options.
 */
#include "options.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>

namespace KelvoDesk {

namespace {

// The parser holds the options it was given by pointer, so they live as
// long as it does.
struct CommandLine
{
    explicit CommandLine(const QString &defaultPlugin);

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption live;
    QCommandLineOption plugin;
    QCommandLineOption workdir;
};

CommandLine::CommandLine(const QString &defaultPlugin)
    : help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")),
      live(QStringLiteral("live"), QStringLiteral("Run on the system clock with the plugin's own timer; "
                                                  "the world's times and actions are not used.")),
      plugin(QStringLiteral("plugin"),
             QStringLiteral("The plugin library to load (default: %1).").arg(defaultPlugin),
             QStringLiteral("PATH")),
      workdir(QStringLiteral("workdir"),
              QStringLiteral("Directory made current before the library is loaded, created if missing; "
                             "the plugin's log lands there (default: the current one)."),
              QStringLiteral("DIR"))
{
    parser.setApplicationDescription(QStringLiteral("Shows the Bonavo birthday plugin at work in a stand-in "
                                                    "Kelvo messenger window, on the roster and the timeline "
                                                    "of a world file."));
    parser.addOptions({help, live, plugin, workdir});
    // Naming the argument only puts it in the help; Qt does not enforce its count, so parseOptions
    // does.
    parser.addPositionalArgument(QStringLiteral("WORLD.json"), QStringLiteral("The world to run."));
}

} // namespace

bool parseOptions(const QStringList &arguments, const QString &defaultPlugin, Options *options, QString *error)
{
    CommandLine line(defaultPlugin);
    // parse() rather than process(), which would print the error and end the program itself; here
    // the caller gets the text.
    if (!line.parser.parse(arguments)) {
        *error = line.parser.errorText();
        return false;
    }
    // Asked before the worlds are counted, so --help alone succeeds, with the other fields left as
    // they were. An unknown option beside it has already failed above.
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
    // Given but empty, as in --plugin=, is an error; only leaving the option out selects
    // defaultPlugin.
    if (line.parser.isSet(line.plugin) && line.parser.value(line.plugin).isEmpty()) {
        *error = QStringLiteral("--plugin: the path is empty");
        return false;
    }
    options->live = line.parser.isSet(line.live);
    // Absolute now: the current directory moves before the library is loaded.
    options->plugin = QFileInfo(line.parser.isSet(line.plugin) ? line.parser.value(line.plugin) : defaultPlugin)
                          .absoluteFilePath();
    options->world = worlds.first();
    // Without --workdir the value is an empty string, as the option has no default.
    options->workdir = line.parser.value(line.workdir);
    return true;
}

QString helpText(const QString &defaultPlugin)
{
    CommandLine line(defaultPlugin);
    return line.parser.helpText();
}

QString usageLine()
{
    return QStringLiteral("Usage: kelvo-desk [--live] [--plugin PATH] [--workdir DIR] WORLD.json (see --help)");
}

} // namespace KelvoDesk
