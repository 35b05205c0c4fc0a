// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <currentdirectory.h>
#include <promisechecker.h>

#include <kelvofield.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cstdio>
#include <functional>

// Weeks of the messenger's life, every ten-second tick of every day, over a
// roster whose birthdays are spread across the run: each day the user logs
// accounts out and in, the server renames a contact, the plugin is unloaded
// and loaded, and the messenger quits and starts again. PromiseChecker
// checks the plugin's promises after every step; each day's end checks that
// every birthday got its wish and that the log keeps its secrets.
//
// BONAVO_SOAK_DAYS sets the length (60 by default; 366 is a whole year).
class tst_Soak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void livesThroughTheDays();

private:
    QTemporaryDir m_directory;
    QScopedPointer<CurrentDirectory> m_current;
};

namespace {

const int TicksPerDay = 24 * 60 * 60 / 10;
const int Contacts = 56;
const int MinAge = 18;
// From the last day of a year across its end and into a leap February.
const QDate Start(2027, 12, 31);
// Growth allowed between the first day and the last.
const qint64 RssMarginKiB = 1024;

enum Account { Main, Work, Old };

int soakDays()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("BONAVO_SOAK_DAYS", &ok);
    return ok && days > 0 ? days : 60;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QString displayOf(int contact)
{
    return QString::fromUtf8("Osoba#%1 \u0141ucja").arg(contact);
}

struct Person
{
    int account;
    StandIn::ContactSpec spec;
    bool expectsWishes;
};

// Birthdays one every day or so across the run, with the cases that matter
// among them: 29 February, two contacts sharing a name, a contact that
// refuses renames, an entry that is no contact, a field that is no birthday,
// an account without a protocol.
QList<Person> roster(int days)
{
    QList<Person> people;
    for (int i = 0; i < Contacts; ++i) {
        Person person;
        person.account = i < 28 ? Main : i < 50 ? Work : Old;
        person.spec.id = QStringLiteral("id#%1").arg(i);
        person.spec.display = displayOf(i);
        QDate birthday = Start.addDays(qint64(i) * days / Contacts);
        birthday = QDate(birthday.year() - MinAge - i % 50, birthday.month(), birthday.day());
        QString fieldId = QStringLiteral("birthday");
        if (i == 5)
            birthday = QDate(1996, 2, 29);
        if (i == 9)
            person.spec.display = displayOf(40);
        if (i == 13)
            person.spec.renamable = false;
        if (i == 17)
            person.spec.valid = false;
        if (i == 21)
            fieldId = QStringLiteral("Birthday");
        person.spec.extra << KelvoField::textInfo(QStringLiteral("city"), QStringLiteral("Gda\u0144sk"))
                          << KelvoField::dateInfo(fieldId, birthday);
        person.expectsWishes = person.account != Old && i != 17 && i != 21;
        people << person;
    }
    return people;
}

bool isBirthday(const QDate &birth, const QDate &day)
{
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(day.year()))
        return day.month() == 2 && day.day() == 28;
    return birth.month() == day.month() && birth.day() == day.day();
}

// One day, tick by tick: the host's own actions at fixed times of the day.
bool liveDay(Reliability::PromiseChecker &world, int day)
{
    struct Event
    {
        int tick;
        std::function<bool()> act;
    };
    const QList<Event> events
        = QList<Event>()
          << Event{1000,
                   [&] {
                       return world.rename(day % Contacts, displayOf(day % Contacts) + QStringLiteral(" v%1").arg(day));
                   }}
          << Event{2000, [&] { return world.logOut(Work); }} << Event{2600, [&] { return world.logIn(Work); }}
          << Event{3000, [&] { return world.unloadPlugin(); }} << Event{3050, [&] { return world.loadPlugin(); }}
          << Event{5000,
                   [&] {
                       world.quit();
                       world.unloadLibrary();
                       return world.loadLibrary() && world.loadPlugin();
                   }}
          << Event{6000, [&] {
                       if (day % 2)
                           return world.protocolLoaded(QList<KelvoArg>() << KelvoArg(QStringLiteral("half")));
                       return world.protocolLoadedWithPlugin(QStringLiteral("proto#%1").arg(day % 3));
                   }};
    int done = 0;
    for (const Event &event : events) {
        if (!world.tick(event.tick - done) || !event.act())
            return false;
        done = event.tick;
    }
    return world.tick(TicksPerDay - done);
}

} // namespace

void tst_Soak::initTestCase()
{
    m_current.reset(new CurrentDirectory(m_directory.path()));
    QVERIFY(m_current->isEntered());
}

void tst_Soak::cleanupTestCase()
{
    m_current.reset();
}

void tst_Soak::livesThroughTheDays()
{
    const int days = soakDays();
    Reliability::PromiseChecker world(QStringLiteral(BONAVO_PLUGIN_PATH), m_directory.path());
    QVERIFY2(world.restart(Start), qPrintable(world.failure()));
    const QList<Person> people = roster(days);
    const int accounts[] = {world.addAccount(QStringLiteral("gg#main"), QStringLiteral("gg"), true),
                            world.addAccount(QStringLiteral("xmpp#work"), QStringLiteral("xmpp"), true),
                            world.addAccount(QStringLiteral("old#none"), QString(), true)};
    for (const Person &person : people)
        world.addContact(accounts[person.account], person.spec);
    world.setSetting(QStringLiteral("chkb_grupa"), true);
    world.setSetting(QStringLiteral("chkb_bday"), true);
    world.setSetting(QStringLiteral("auto_send_wish"), true);
    world.setSetting(QStringLiteral("min_age"), MinAge);
    world.setSetting(QStringLiteral("msg_wish"), QString::fromUtf8("Sto lat! ~ \u017cyczenia"));
    QVERIFY2(world.loadPlugin(), qPrintable(world.failure()));

    QElapsedTimer timer;
    timer.start();
    qint64 firstDayKiB = 0;
    int wishedBirthdays = 0;
    for (int day = 0; day < days; ++day) {
        const QDate today = Start.addDays(day);
        QVERIFY2(world.setDate(today), qPrintable(world.failure()));
        const int wishesBefore = world.wishes().size();
        QVERIFY2(liveDay(world, day), qPrintable(world.failure()));
        QVERIFY2(world.checkLog(), qPrintable(world.failure()));

        QSet<QString> wished;
        const QList<Reliability::Wish> wishes = world.wishes();
        for (int w = wishesBefore; w < wishes.size(); ++w)
            wished.insert(wishes.at(w).contact);
        for (const Person &person : people) {
            const QDate birth = person.spec.extra.last().getDate();
            if (person.expectsWishes && isBirthday(birth, today)) {
                QVERIFY2(wished.contains(person.spec.id),
                         qPrintable(today.toString(Qt::ISODate) + QStringLiteral(": no wish for ") + person.spec.id));
                ++wishedBirthdays;
            }
        }
        if (day == 0)
            firstDayKiB = residentKiB();
    }
    QVERIFY(wishedBirthdays > 0);
    QVERIFY2(world.unloadPlugin(), qPrintable(world.failure()));
    const qint64 lastDayKiB = residentKiB();
    // PromiseChecker keeps Qt's messages off the console while it lives.
    std::printf("%d days, %d ticks, %d contacts handled, %d birthdays wished, %lld ms; resident %lld KiB "
                "after the first day, %lld KiB at the end\n",
                days, days * TicksPerDay, world.handledCount(), wishedBirthdays, timer.elapsed(), firstDayKiB,
                lastDayKiB);
    std::fflush(stdout);
#if defined(BONAVO_SANITIZED)
    // The sanitizers hold freed memory back on purpose; their leak check at
    // exit stands in for this one.
    Q_UNUSED(RssMarginKiB);
#else
    QVERIFY2(lastDayKiB <= firstDayKiB + RssMarginKiB,
             qPrintable(QStringLiteral("resident memory grew from %1 KiB to %2 KiB").arg(firstDayKiB).arg(lastDayKiB)));
#endif
}

QTEST_GUILESS_MAIN(tst_Soak)
#include "tst_soak.moc"
