// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginfixture.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtTest/QtTest>

namespace {
// The intervals of the timers the thread's event dispatcher holds for the
// object. The dispatcher only compares the address, so it may be asked
// about an object that is gone.
QList<int> timerIntervals(QObject *object)
{
    QList<int> intervals;
    const QList<QAbstractEventDispatcher::TimerInfo> timers = QAbstractEventDispatcher::instance()->registeredTimers(
        object);
    for (int i = 0; i < timers.size(); ++i) {
#if QT_VERSION >= 0x050000
        intervals << timers.at(i).interval;
#else
        intervals << timers.at(i).second;
#endif
    }
    return intervals;
}

const int guardMs = 25000;

// A messenger that loads the plugin from inside its running event loop and
// leaves the ticks to the plugin's own timer: it watches the log for scans,
// and after the second one unloads the plugin and its library.
class Messenger : public QObject
{
    Q_OBJECT

public:
    QScopedPointer<PluginFixture> host;
    QObject *pluginObject = nullptr;
    bool loaded = false;
    QList<int> timersAtLoad;
    QList<qint64> scansAt; // ms since the library was loaded
    int notesAtUnload = -1;
    QList<int> timersAfterUnload;

public slots:
    void start()
    {
        sinceLoad.start();
        host.reset(new PluginFixture);
        if (!host->isLoaded()) {
            QCoreApplication::quit();
            return;
        }
        pluginObject = dynamic_cast<QObject *>(host->plugin());
        timersAtLoad = timerIntervals(pluginObject);
        // A reminder for each of the two scans.
        KelvoAccountConnection *account = host->addAccount("alice@example.org");
        host->addContact(account, "bob", "Bob", QDate(1990, 6, 15));
        host->addContact(account, "carol", "Carol", QDate(1990, 6, 8));
        loaded = host->load();
        connect(&poll, SIGNAL(timeout()), SLOT(watch()));
        poll.start(50);
    }

    void watch()
    {
        const int scans = host->log().count(PluginFixture::stored("Timer Event()....\n"));
        while (scansAt.size() < scans)
            scansAt << sinceLoad.elapsed();
        if (scansAt.size() < 2)
            return;
        poll.stop();
        notesAtUnload = host->calls("notify").size();
        host->unload();
        host->unloadLibrary();
        timersAfterUnload = timerIntervals(pluginObject);
        QCoreApplication::quit();
    }

private:
    QElapsedTimer sinceLoad;
    QTimer poll;
};
} // namespace

// The plugin's own ten-second timer under the event loop of the Qt the test
// runs on (on Windows, Qt's WM_TIMER): every other test hands the plugin its
// ticks, here QtCore's event dispatcher does.
class tst_Timer : public QObject
{
    Q_OBJECT

private slots:
    void scansTwiceInTheEventLoopUntilUnloaded();
};

void tst_Timer::scansTwiceInTheEventLoopUntilUnloaded()
{
    Messenger messenger;
    QTimer::singleShot(0, &messenger, SLOT(start()));
    QTimer::singleShot(guardMs, QCoreApplication::instance(), SLOT(quit()));
    QCoreApplication::exec();

    QVERIFY2(messenger.pluginObject,
             qPrintable(messenger.host ? messenger.host->loadError() : QString("the messenger did not start")));
    QVERIFY(messenger.loaded);
    QCOMPARE(messenger.timersAtLoad, QList<int>() << 10000);
    QVERIFY2(messenger.scansAt.size() == 2,
             qPrintable(QString("%1 scans in %2 s").arg(messenger.scansAt.size()).arg(guardMs / 1000)));
    // Ten seconds each, give or take the 5 % of Qt 5's coarse timers.
    QVERIFY2(messenger.scansAt.at(0) >= 9500, qPrintable(QString::number(messenger.scansAt.at(0))));
    QVERIFY2(messenger.scansAt.at(1) - messenger.scansAt.at(0) >= 9500,
             qPrintable(QString::number(messenger.scansAt.at(1) - messenger.scansAt.at(0))));
    QCOMPARE(messenger.notesAtUnload, 2);
    // The timer ended with the library.
    QCOMPARE(messenger.timersAfterUnload, QList<int>());
}

QTEST_GUILESS_MAIN(tst_Timer)
#include "tst_timer.moc"
