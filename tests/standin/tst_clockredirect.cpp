// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "programclock.h"

#include <clock.h>

#include <qtcompat.h>

#include <QtTest/QtTest>

#include <windows.h>

// On Windows the clock reaches only the modules whose import of
// QDate::currentDate() was pointed at it; this program's own import is the
// one the first case calls.
class tst_ClockRedirect : public QObject
{
    Q_OBJECT

private slots:
    void reachesOnlyWhileRedirected();
    void moduleWithoutTheImportIsNotReached();
};

void tst_ClockRedirect::reachesOnlyWhileRedirected()
{
    QVERIFY(!StandIn::Clock::isInEffect());
    {
        const ProgramClock program;
        QVERIFY(program.isReached());
        StandIn::Clock::setDate(QDate(2031, 12, 31));
        const QDate told = QDate::currentDate();
        StandIn::Clock::useSystemDate();
        QCOMPARE(told, QDate(2031, 12, 31));
    }
    // The compiler may keep the import's address once read, so this
    // program's own calls are not asked again after the restore.
    QVERIFY(!StandIn::Clock::isInEffect());
}

// kernel32 imports nothing of Qt; the clock says so while it is held.
void tst_ClockRedirect::moduleWithoutTheImportIsNotReached()
{
    const ProgramClock program;
    QVERIFY(program.isReached());
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    QVERIFY(!StandIn::Clock::redirect(kernel));
    QVERIFY(!StandIn::Clock::isInEffect());
    StandIn::Clock::restore(kernel);
    QVERIFY(StandIn::Clock::isInEffect());
}

QTEST_GUILESS_MAIN(tst_ClockRedirect)
#include "tst_clockredirect.moc"
