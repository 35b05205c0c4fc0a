// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_COMMANDLINE_H
#define KELVOSIM_COMMANDLINE_H

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace KelvoSim {

// The exit statuses of the host programs.
enum ExitStatus { Success = 0, BadInput = 2, PluginFailure = 3, OutputFailure = 4 };

// A host program that runs a world: kelvo-sim, kelvo-desk.
struct HostProgram
{
    QString name;          // as in its messages: "kelvo-sim"
    QString description;   // the first lines of --help
    QString liveHelp;      // what --live does in this program
    bool json = false;     // whether it offers --json
    bool upcoming = false; // whether it offers --upcoming
    bool follow = false;   // whether it offers --follow (with --upcoming and --json)
};

// What its command line asks of it.
struct HostOptions
{
    bool help = false;
    bool json = false;
    bool live = false;
    int upcoming = 0;    // --upcoming: the number of dates after the world's end; 0 for a plain run
    bool follow = false; // --follow: later worlds of the same session come on standard input
    QString plugin;      // absolute: the current directory moves before the library loads
    QString workdir;     // empty: stay in the current directory
    QString world;       // as given: it is read before the current directory moves
};

// Reads arguments (the program's name first). False with *error set, one
// line, for a command line that cannot run.
bool parseHostOptions(const HostProgram &program, const QStringList &arguments, const QString &defaultPlugin,
                      HostOptions *options, QString *error);

QString hostHelpText(const HostProgram &program, const QString &defaultPlugin);

// The plugin a host program loads by default: the one built beside it (the
// build folder's lib/), else the one installed with it. Both paths are
// relative to the program's own folder, so that no build machine's path is
// compiled into a program a user may run.
QString pluginBesideProgram(const QString &built, const QString &installed);
// "Usage: …", the line a bad command line gets after its error.
QString hostUsageLine(const HostProgram &program);

} // namespace KelvoSim

#endif // KELVOSIM_COMMANDLINE_H
