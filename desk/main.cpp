// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// kelvo-desk: the plugin at work in a desktop window, the way a user of the
// messenger would see it, on the simulated days of a world file or live.

#include "mainwindow.h"
#include "player.h"
#include "session.h"

#include <commandline.h>
#include <zonepin.h>
#include <standardstreams.h>
#include <terminationwatcher.h>
#include <workdir.h>
#include <worldreader.h>

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <memory>

namespace {

using KelvoSim::BadInput;
using KelvoSim::PluginFailure;
using KelvoSim::Success;
// Beside the host programs' own: kelvo-desk needs a screen.
const int NoDisplay = 1;

KelvoSim::HostProgram program()
{
    return {QStringLiteral("kelvo-desk"),
            QStringLiteral("Shows the Bonavo birthday plugin at work in a stand-in Kelvo messenger window, on the "
                           "roster and the timeline of a world file."),
            QStringLiteral("Run on the system clock with the plugin's own timer; the world's times and actions "
                           "are not used."),
            false};
}

// Whether a window can be opened at all: a platform asked for by name, or a
// display server to talk to. Without one Qt would abort the program.
bool haveDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// On a screen nobody looks at, a message box would wait for ever.
bool someoneSeesDialogs()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Messages go out in UTF-8, as kelvo-sim's do, whatever the locale.
void printMessage(const QString &message)
{
    std::fprintf(stderr, "kelvo-desk: %s\n", message.toUtf8().constData());
}

int complain(const QString &message, int code)
{
    printMessage(message);
    if (someoneSeesDialogs())
        QMessageBox::critical(nullptr, QStringLiteral("kelvo-desk"), message);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything opens a file that could take a standard stream's number.
    KelvoSim::guardStandardStreams();
    // Before Qt's threads: the window converts local times at every step.
    KelvoSim::pinLocalZone();
    // Qt takes options of its own out of the command line it is given, among
    // them "-plugin" and "--plugin"; it sees only the program's name, and the
    // command line stays ours.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> app(haveDisplay() ? new QApplication(qtArgc, qtArgv)
                                                        : new QCoreApplication(qtArgc, qtArgv));
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-desk"));
    // The plugin built beside the desk, else the one installed with it.
    const QString defaultPlugin = KelvoSim::pluginBesideProgram(QStringLiteral(KELVO_DESK_BUILT_PLUGIN),
                                                                QStringLiteral(KELVO_DESK_INSTALLED_PLUGIN));

    KelvoSim::HostOptions options;
    QString error;
    if (!KelvoSim::parseHostOptions(program(), arguments, defaultPlugin, &options, &error))
        return complain(error + QLatin1Char('\n') + KelvoSim::hostUsageLine(program()), BadInput);
    if (options.help) {
        std::fputs(KelvoSim::hostHelpText(program(), defaultPlugin).toUtf8().constData(), stdout);
        return Success;
    }

    KelvoSim::World world;
    QString warning;
    QStringList notes; // of times the clocks show twice
    if (!KelvoSim::readWorld(options.world, &world, &error, &notes)
        || !KelvoSim::enterWorkdir(options.workdir, &error, &warning)) {
        return complain(error, BadInput);
    }
    if (!qobject_cast<QApplication *>(app.get())) {
        return complain(QStringLiteral("no display to open the window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
                                       "to run without one)"),
                        NoDisplay);
    }
    // Watching before the library loads: a signal that comes early waits in
    // the socket until the event loop runs.
    KelvoSim::TerminationWatcher watcher;
    KelvoDesk::Session session(world);
    if (!session.start(options.plugin, options.live))
        return complain(session.errorString(), PluginFailure);
    // Only a run that has begun has warnings to give.
    const QString idle = options.live ? QString() : KelvoSim::idleWorldWarning(world);
    for (const QString &text : QStringList{warning, idle} + notes) {
        if (!text.isEmpty())
            printMessage(QStringLiteral("warning: ") + text);
    }

    KelvoDesk::MainWindow window(&session, QFileInfo(options.world).fileName());
    QObject::connect(&watcher, &KelvoSim::TerminationWatcher::requested, &window, &QWidget::close);
    window.show();
    // The plugin at work from the first moment; the clock bar pauses it.
    window.player()->setPlaying(true);
    return app->exec();
}
