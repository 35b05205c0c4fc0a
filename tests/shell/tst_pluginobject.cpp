// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"
#include "projectversion.h"

#include <kelvoplugin.h>
#include <kelvopluginrosterhandler.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QObject>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

#include <functional>
#include <map>

namespace {
// The intervals of the timers the object has registered, in milliseconds.
// Qt 4 returns (id, interval) pairs, Qt 5 TimerInfo records.
QList<int> timerIntervals(QObject *object)
{
    QList<int> intervals;
    const auto timers = QAbstractEventDispatcher::instance(object->thread())->registeredTimers(object);
    for (const auto &timer : timers) {
#if QT_VERSION >= 0x050000
        intervals << timer.interval;
#else
        intervals << timer.second;
#endif
    }
    return intervals;
}

// A messenger's translation of "Bonavo Plugin" in one context, with no
// disambiguation, as its translation files would carry it.
class TitleTranslator : public QTranslator
{
public:
    explicit TitleTranslator(const QByteArray &context) : m_context(context) {}

#if QT_VERSION >= 0x050000
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(n);
#else
    QString translate(const char *context, const char *sourceText, const char *disambiguation = 0) const
    {
#endif
        const bool ours = m_context == context && qstrcmp(sourceText, "Bonavo Plugin") == 0
                          && (!disambiguation || !*disambiguation);
        return ours ? QString::fromUtf8("Wtyczka Bonavo") : QString();
    }
    bool isEmpty() const
    {
        return false;
    }

private:
    QByteArray m_context;
};
} // namespace

// What the plugin object returns to the messenger: identity, casts, roster
// handler defaults.
class tst_PluginObject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identity_data();
    void identity();
    void versionIsTheProjectsInTheLogToo();
    void indexedTextIsAlwaysEmpty_data();
    void indexedTextIsAlwaysEmpty();
    void metaCast_data();
    void metaCast();
    void rosterHandlerOffersNothing();
    void hostDefaults();
    void oneTimerOfTenSecondsFromLibraryLoad();

private:
    QObject *object() const { return dynamic_cast<QObject *>(m_host->plugin()); }
    QScopedPointer<PluginFixture> m_host;
};

void tst_PluginObject::init()
{
    m_host.reset(new PluginFixture);
    QVERIFY2(m_host->isLoaded(), qPrintable(m_host->loadError()));
}

void tst_PluginObject::cleanup()
{
    m_host.reset();
}

void tst_PluginObject::identity_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("answer");
    // The context a translator is installed for, if any.
    QTest::addColumn<QByteArray>("translated");
    QTest::newRow("name") << "getName"
                          << "BonavoPlugin" << QByteArray();
    QTest::newRow("title") << "getTitle"
                           << "Bonavo Plugin" << QByteArray();
    // Looked up in QObject's context, as QObject::tr() looks it up.
    QTest::newRow("title, translated for QObject")
        << "getTitle" << QString::fromUtf8("Wtyczka Bonavo") << QByteArray("QObject");
    QTest::newRow("title, translated for another context") << "getTitle"
                                                           << "Bonavo Plugin" << QByteArray("BonavoPlugin");
    QTest::newRow("author, decoded") << "getAuthor" << QString::fromUtf8("Zespół Bonavo") << QByteArray();
    QTest::newRow("description, decoded")
        << "getDescription"
        << QString::fromUtf8("Wtyczka przypominająca i wysyłająca życzenia do osób z listy kontaktów") << QByteArray();
    QTest::newRow("version") << "getVersion"
                             << "6" << QByteArray();
    QTest::newRow("website") << "getWebsite"
                             << "https://bonavo.example.org/" << QByteArray();
    QTest::newRow("email") << "getEmail"
                           << "bonavo@example.org" << QByteArray();
}

void tst_PluginObject::identity()
{
    QFETCH(QString, query);
    QFETCH(QString, answer);
    QFETCH(QByteArray, translated);
    TitleTranslator translator(translated);
    if (!translated.isEmpty())
        QCoreApplication::installTranslator(&translator);
    KelvoPlugin *plugin = m_host->plugin();
    const std::map<QString, std::function<QString()>> queries = {
        {"getName", [=] { return plugin->getName(); }},
        {"getTitle", [=] { return plugin->getTitle(); }},
        {"getAuthor", [=] { return plugin->getAuthor(); }},
        {"getDescription", [=] { return plugin->getDescription(); }},
        {"getVersion", [=] { return QString::number(plugin->getVersion()); }},
        {"getWebsite", [=] { return plugin->getWebsite(); }},
        {"getEmail", [=] { return plugin->getEmail(); }},
    };
    QCOMPARE(queries.at(query)(), answer);
    // Built afresh each time, and the same before and after loading.
    plugin->loadPlugin();
    QCOMPARE(queries.at(query)(), answer);
    plugin->unloadPlugin();
    QCoreApplication::removeTranslator(&translator);
}

void tst_PluginObject::versionIsTheProjectsInTheLogToo()
{
    QCOMPARE(m_host->plugin()->getVersion(), ProjectVersion::number);
    QVERIFY(m_host->load());
    m_host->unload();
    QVERIFY(!m_host->logLines().isEmpty());
    QCOMPARE(m_host->logLines().first(), QString("Bonavo Plugin %1 - LOGGING STARTED \n").arg(ProjectVersion::text));
}

void tst_PluginObject::indexedTextIsAlwaysEmpty_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("negative") << -1;
    QTest::newRow("large") << (1 << 30);
}

void tst_PluginObject::indexedTextIsAlwaysEmpty()
{
    QFETCH(int, index);
    QCOMPARE(m_host->plugin()->getIndexedText(index), QString());
}

void tst_PluginObject::metaCast_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QByteArray() << "null";
    QTest::newRow("the class") << QByteArray("BonavoPlugin") << "object";
    QTest::newRow("roster handler") << QByteArray("KelvoPluginRosterHandler") << "handler";
    QTest::newRow("host plugin part") << QByteArray("KelvoPlugin") << "plugin";
    QTest::newRow("QObject") << QByteArray("QObject") << "object";
    QTest::newRow("other letter case") << QByteArray("kelvoplugin") << "null";
    QTest::newRow("unknown") << QByteArray("KelvoProtocol") << "null";
}

void tst_PluginObject::metaCast()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    QObject *o = object();
    QVERIFY(o);
    void *cast = o->qt_metacast(name.isNull() ? nullptr : name.constData());
    const std::map<QString, void *> pointers = {
        {"null", nullptr},
        {"object", o},
        {"handler", dynamic_cast<KelvoPluginRosterHandler *>(m_host->plugin())},
        {"plugin", m_host->plugin()},
    };
    QVERIFY(pointers.at(expected) != nullptr || expected == "null");
    QCOMPARE(cast, pointers.at(expected));
}

void tst_PluginObject::rosterHandlerOffersNothing()
{
    KelvoPluginRosterHandler *handler = dynamic_cast<KelvoPluginRosterHandler *>(m_host->plugin());
    QVERIFY(handler);
    const QList<KelvoPluginAction> actions = QList<KelvoPluginAction>()
                                             << handler->getContactAction() << handler->getGroupAction()
                                             << handler->getCustomAction() << handler->getAccountAction()
                                             << handler->getSelectionAction() << handler->getRosterAction();
    for (const KelvoPluginAction &action : actions) {
        QVERIFY(!action.hasHandler());
        QCOMPARE(action.getText(), QString());
    }
}

void tst_PluginObject::hostDefaults()
{
    KelvoPlugin *plugin = m_host->plugin();
    QVERIFY(plugin->getProvidedServices().isEmpty());
    QVERIFY(plugin->getSettingsTags().isEmpty());
    QVERIFY(plugin->getSettingsLinks().isEmpty());
    QVERIFY(plugin->getSearchPhrases().isEmpty());
    QCOMPARE(plugin->getLicenseName(), QString());
    QVERIFY(!plugin->getRosterHandler());
    QCOMPARE(object()->metaObject()->className(), "BonavoPlugin");
    QCOMPARE(object()->metaObject()->superClass(), &QObject::staticMetaObject);
}

void tst_PluginObject::oneTimerOfTenSecondsFromLibraryLoad()
{
    const QList<int> tenSeconds = QList<int>() << 10000;
    QCOMPARE(timerIntervals(object()), tenSeconds);
    m_host->load();
    QCOMPARE(timerIntervals(object()), tenSeconds);
    m_host->unload();
    QCOMPARE(timerIntervals(object()), tenSeconds);
    m_host->load();
    m_host->quit();
    QCOMPARE(timerIntervals(object()), tenSeconds);
}

QTEST_GUILESS_MAIN(tst_PluginObject)
#include "tst_pluginobject.moc"
