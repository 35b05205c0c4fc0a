// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "commandline.h"

#include "forecast.h"
#include "quoting.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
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
    QCommandLineOption upcoming;
    QCommandLineOption follow;
    QCommandLineOption plugin;
    QCommandLineOption workdir;
};

// The options are all built, but the parser is given only those the program offers, so any other
// is refused as unknown when the arguments are parsed.
CommandLine::CommandLine(const HostProgram &program, const QString &defaultPlugin)
    : help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")),
      json(QStringLiteral("json"), QStringLiteral("One JSON object per event on standard output.")),
      live(QStringLiteral("live"), program.liveHelp),
      upcoming(QStringLiteral("upcoming"),
               QStringLiteral("Run the world to its end in silence, then show what the plugin does in the rest of "
                              "that date and the DAYS dates after it (%1 to %2), with no more actions.")
                   .arg(Forecast::MinDays)
                   .arg(Forecast::MaxDays),
               QStringLiteral("DAYS")),
      follow(QStringLiteral("follow"),
             QStringLiteral("With --upcoming and --json: stay after the forecast, and for each path read from "
                            "standard input, a later world of the same session (the same start, its actions "
                            "those before and more), go on from where the last one ended and give its forecast, "
                            "numbered (\"run\"), ended by an \"upcoming-end\" or \"upcoming-failed\" line.")),
      plugin(QStringLiteral("plugin"), QStringLiteral("The plugin library to load (default: %1).").arg(defaultPlugin),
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
    parser.addOption(live);
    if (program.upcoming)
        parser.addOption(upcoming);
    if (program.follow)
        parser.addOption(follow);
    // Like --live, these two are offered by every host program; the help lists options in the
    // order they are added.
    parser.addOptions({plugin, workdir});
    parser.addPositionalArgument(QStringLiteral("WORLD.json"), QStringLiteral("The world to run."));
}

// Digits only: a sign, blanks or a base prefix are no number of days here.
// Leading zeros are (007, 0366), however many.
bool daysValue(const QString &text, int *days)
{
    // An empty text has no character for the loop below to refuse and would be read as 0.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Stops before the last character, so that "000" keeps one zero and is read as 0, while "0366"
    // drops one and leaves three digits.
    int first = 0;
    while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
        ++first;
    // Past three digits a number is out of range, and may be past an int.
    if (text.size() - first > 3)
        return false;
    *days = text.mid(first).toInt();
    // The number is stored even when it is out of range, so the caller must go by the result and
    // not by *days.
    return *days >= Forecast::MinDays && *days <= Forecast::MaxDays;
}

} // namespace

// Checks run from the general to the particular, and the first failure gives the message. Expects
// freshly made options: what is not asked for mostly keeps its default here, and after a failure
// some fields may already be set.
bool parseHostOptions(const HostProgram &program, const QStringList &arguments, const QString &defaultPlugin,
                      HostOptions *options, QString *error)
{
    CommandLine line(program, defaultPlugin);
    // parse() only reports a bad command line, where process() would print the error and end the
    // program itself.
    if (!line.parser.parse(arguments)) {
        *error = line.parser.errorText();
        return false;
    }
    // Comes before the count of worlds, so that --help needs no world file. The remaining options
    // are not looked at, and the caller has to test help first.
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
    // The program's own flag is tested first: Qt prints a warning when asked about an option the
    // parser was never given.
    if (program.upcoming && line.parser.isSet(line.upcoming)) {
        const QString days = line.parser.value(line.upcoming);
        if (!daysValue(days, &options->upcoming)) {
            *error = QStringLiteral("--upcoming: %1 is not a number of days from %2 to %3")
                         .arg(quoted(days))
                         .arg(Forecast::MinDays)
                         .arg(Forecast::MaxDays);
            return false;
        }
        // Reached only with a good number of days, so a bad number is the error reported when both
        // are wrong.
        if (line.parser.isSet(line.live)) {
            *error = QStringLiteral("--upcoming and --live do not go together");
            return false;
        }
    }
    if (program.follow && line.parser.isSet(line.follow)) {
        // Without --upcoming the count is still the 0 it started with, which is how its absence is
        // noticed here.
        if (options->upcoming == 0 || !line.parser.isSet(line.json)) {
            *error = QStringLiteral("--follow goes with --upcoming and --json");
            return false;
        }
        options->follow = true;
    }
    options->json = program.json && line.parser.isSet(line.json);
    options->live = line.parser.isSet(line.live);
    // Made absolute against the directory current at this moment, the default as well: from
    // /home/u, lib/p.so becomes /home/u/lib/p.so.
    options->plugin
        = QFileInfo(line.parser.isSet(line.plugin) ? line.parser.value(line.plugin) : defaultPlugin).absoluteFilePath();
    options->world = worlds.first();
    // A missing --workdir and one with an empty value both give an empty string here, and so mean
    // the same.
    options->workdir = line.parser.value(line.workdir);
    return true;
}

// Built from the same CommandLine as the parsing, so the help lists just the options the program
// accepts. Qt takes the program's name from the application object, which must exist by now.
QString hostHelpText(const HostProgram &program, const QString &defaultPlugin)
{
    CommandLine line(program, defaultPlugin);
    return line.parser.helpText();
}

// Put together by hand, apart from the parser: an option added to CommandLine does not show up
// here by itself.
QString hostUsageLine(const HostProgram &program)
{
    return QStringLiteral("Usage: ") + program.name + (program.json ? QStringLiteral(" [--json]") : QString())
           + (program.upcoming ? QStringLiteral(" [--upcoming DAYS]") : QString())
           + QStringLiteral(" [--live] [--plugin PATH] [--workdir DIR] WORLD.json (see --help)");
}

// Needs the application object, from which Qt learns the program's folder. cleanPath() works on
// the text alone: from /opt/b/bin, ../lib/p.so becomes /opt/b/lib/p.so.
QString pluginBesideProgram(const QString &built, const QString &installed)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString builtPath = QDir::cleanPath(bin.absoluteFilePath(built));
    const QString installedPath = QDir::cleanPath(bin.absoluteFilePath(installed));
    // The installed path is taken only when it exists and the built one does not. With neither
    // there, the built path is returned, so the result need not name an existing file.
    return QFileInfo::exists(builtPath) || !QFileInfo::exists(installedPath) ? builtPath : installedPath;
}

} // namespace KelvoSim
