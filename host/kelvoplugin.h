// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOPLUGIN_H
#define KELVOPLUGIN_H

#include "kelvoarg.h"
#include "kelvofield.h"
#include "kelvoglobal.h"
#include "kelvopluginaction.h"
#include "kelvoservice.h"
#include "kelvosignalhandler.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;
class KelvoPluginPrivate;
class KelvoPluginRosterHandler;

// The base of every plugin the messenger loads. A plugin library exports
// get_api_version() and get_plugin_handle(); the messenger owns nothing it is
// handed and never deletes a plugin object.
class KELVO_PLUGIN_EXPORT KelvoPlugin
{
public:
    virtual QString getName() = 0;
    virtual QString getTitle() = 0;
    virtual QString getIndexedText(int index) = 0;
    virtual QString getAuthor() = 0;
    virtual QString getDescription() = 0;
    virtual int getVersion() = 0;
    virtual QString getWebsite() = 0;
    virtual QString getEmail() = 0;
    virtual QList<KelvoService> getProvidedServices();
    virtual QStringList getSettingsTags();
    virtual QList<QPair<QString, QString> > getSettingsLinks();
    virtual QStringList getSearchPhrases();
    virtual QString getLicenseName();
    virtual void setSttingsUi(QWidget *parent);
    virtual KelvoPluginRosterHandler *getRosterHandler() const;

protected:
    virtual ~KelvoPlugin();

public:
    virtual bool loadPlugin() = 0;
    virtual void unloadPlugin() = 0;

protected:
    virtual void pluginPrefsUpdated();

public:
    // Settings: the messenger shows each registered field on the plugin's
    // page and keeps its value by id.
    void addPluginSettingsField(const KelvoField &field);
    KelvoField getPluginPref(const QString &id);

    QString getPluginId();

    // Calls handler on this plugin once for every emission of signal by the
    // plugin whose id is source.
    bool slotConnect(const QString &source, const QString &signal, KelvoSignalHandler handler);

    void postNotification(const QString &type, const QString &title, const QString &text, const QString &text4,
                          const QString &text5, const KelvoPluginAction &action, const QList<KelvoArg> &args);

protected:
    KelvoPlugin();

private:
    KelvoPlugin(const KelvoPlugin &);
    KelvoPlugin &operator=(const KelvoPlugin &);

    KelvoPluginPrivate *d_kp;
};

#endif // KELVOPLUGIN_H
