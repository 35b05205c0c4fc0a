// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// A plugin that hangs while the messenger quits: its "app_quitting" handler
// tells it has begun (a file "quitting" in the current directory) and then
// does not come back for a minute. Host programs must still be able to end.
// A file "loaded" tells that loadPlugin has run.

#include <kelvoarg.h>
#include <kelvoplugin.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>

namespace {

class StuckPlugin : public KelvoPlugin
{
public:
    QString getName() override { return QStringLiteral("StuckPlugin"); }
    QString getTitle() override { return QStringLiteral("Stuck Plugin"); }
    QString getIndexedText(int) override { return QString(); }
    QString getAuthor() override { return QString(); }
    QString getDescription() override { return QStringLiteral("Hangs on quitting"); }
    int getVersion() override { return 1; }
    QString getWebsite() override { return QString(); }
    QString getEmail() override { return QString(); }

    bool loadPlugin() override
    {
        touch(QStringLiteral("loaded"));
        return slotConnect(QStringLiteral("__KelvoPluginCore"), QStringLiteral("app_quitting"),
                           static_cast<KelvoSignalHandler>(&StuckPlugin::onQuitting));
    }
    void unloadPlugin() override {}

    static void touch(const QString &name)
    {
        QFile mark(name);
        mark.open(QIODevice::WriteOnly);
    }

    void onQuitting(const QString &, QList<KelvoArg> &)
    {
        touch(QStringLiteral("quitting"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000)
            QThread::msleep(100);
    }
};

StuckPlugin plugin;

} // namespace

extern "C" {
Q_DECL_EXPORT int get_api_version()
{
    return 3;
}
Q_DECL_EXPORT KelvoPlugin *get_plugin_handle()
{
    return &plugin;
}
}
