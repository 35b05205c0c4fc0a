// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "script.h"

#include "promisechecker.h"

#include <kelvofield.h>
#include <record.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace Reliability {

namespace {

const int MaxActions = 64;
const unsigned char SecondGrammar = 0xff;
// After SecondGrammar, as the input's second byte.
const unsigned char ThirdGrammar = 0xfe;
// After ThirdGrammar, as the input's third byte.
const unsigned char FourthGrammar = 0xfd;
const int MaxTicksPerAction = 24;

// Reads the story's choices; past the end every choice is the first one.
class Bytes
{
public:
    explicit Bytes(const QByteArray &bytes) : m_bytes(bytes), m_pos(0) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    int next() { return atEnd() ? 0 : static_cast<unsigned char>(m_bytes.at(m_pos++)); }
    int below(int n) { return next() % n; }
    bool chance(int inN) { return below(inN) == 0; }

    template <typename T> T pick(const QList<T> &list) { return list.at(below(list.size())); }

private:
    const QByteArray &m_bytes;
    int m_pos;
};

// Pieces of names and wish texts: marks in every case, pieces that make a
// mark only when put together, letters beyond Latin-1, and the characters
// that no log line holds.
QStringList fragments()
{
    return QStringList() << QString() << QStringLiteral("Anna") << QStringLiteral("anna") << QStringLiteral("Jan#1")
                         << QString::fromUtf8("Zo\u0161a@") << QStringLiteral(" * urodziny za 14 dni")
                         << QStringLiteral(" * URODZINY za 7 DNI") << QString::fromUtf8(" * dzi\u015b ma urodziny")
                         << QString::fromUtf8(" * DZI\u015a MA URODZINY") << QStringLiteral(" * urodziny za 1")
                         << QStringLiteral("4 dni") << QStringLiteral(" * urodziny za ") << QStringLiteral("7 dni")
                         << QStringLiteral(" * urodziny za 7 dni") << QString::fromUtf8("\u0416\u0435\u043d\u044f")
                         << QString::fromUtf8("\u674e\u96f7") << QStringLiteral("~x") << QStringLiteral(" ")
                         << QString::fromUtf8("\u0130") << QString::fromUtf8("\u00df")
                         << QString::fromUtf8(" * DZI\u015a");
}

QString text(Bytes &bytes)
{
    static const QStringList pieces = fragments();
    QString result;
    const int count = bytes.below(5);
    for (int i = 0; i < count; ++i) {
        if (bytes.chance(16))
            result += QString(200 + 10 * bytes.below(40), QLatin1Char('w')) + QLatin1Char('|');
        else
            result += bytes.pick(pieces);
    }
    return result;
}

QDate startDate(Bytes &bytes)
{
    static const QList<QDate> dates = QList<QDate>() << QDate(2025, 12, 31) << QDate(2026, 12, 17) << QDate(2027, 2, 13)
                                                     << QDate(2028, 2, 14) << QDate(2028, 2, 28) << QDate(2026, 1, 1)
                                                     << QDate(2027, 12, 24);
    if (bytes.chance(8))
        return QDate(2020 + bytes.below(20), 1, 1).addDays(bytes.next() + bytes.next());
    return bytes.pick(dates);
}

QDate birthDate(Bytes &bytes, const QDate &start)
{
    static const QList<int> leapYears = QList<int>() << 1992 << 1996 << 2000 << 2004;
    static const QList<int> near = QList<int>() << 0 << 7 << 14 << 1 << 6 << 8 << 13 << 15 << 2 << 21;
    switch (bytes.below(8)) {
    case 0:
        return QDate();
    case 1:
        return QDate(bytes.pick(leapYears), 2, 29);
    case 2: {
        // One read a statement: the order in which a call's arguments are
        // worked out is the compiler's, and the same bytes must make the same
        // world in every build.
        const int year = 1980 + bytes.below(40);
        return QDate(year, 1, 1 + bytes.below(14));
    }
    case 3:
        return QDate(1970 + bytes.below(50), 12, 31);
    case 4: // not born yet
        return start.addDays(1 + bytes.below(30)).addYears(bytes.below(3));
    case 7: {
        const int year = 1900 + bytes.below(200);
        const int month = 1 + bytes.below(12);
        return QDate(year, month, 1 + bytes.below(28));
    }
    default:
        return start.addDays(bytes.pick(near)).addYears(-bytes.below(101));
    }
}

KelvoField extraField(Bytes &bytes, const QDate &start)
{
    static const QStringList ids = QStringList() << QStringLiteral("birthday") << QStringLiteral("birthday")
                                                 << QStringLiteral("birthday") << QStringLiteral("Birthday")
                                                 << QStringLiteral("birthday ") << QStringLiteral("BIRTHDAY")
                                                 << QStringLiteral("nick");
    const QString id = bytes.pick(ids);
    if (bytes.chance(5))
        return KelvoField::textInfo(id, text(bytes));
    return KelvoField::dateInfo(id, birthDate(bytes, start));
}

void buildRoster(PromiseChecker &world, Bytes &bytes, const QDate &start)
{
    static const QStringList protocols = QStringList()
                                         << QStringLiteral("gg") << QStringLiteral("gg") << QStringLiteral("xmpp")
                                         << QString() << QStringLiteral("ghost");
    const int accounts = 1 + bytes.below(3);
    for (int a = 0; a < accounts; ++a) {
        const QString protocol = bytes.pick(protocols);
        // The "ghost" protocol is named but never registered.
        world.addAccount(QStringLiteral("acct#%1").arg(a), protocol, !bytes.chance(4));
    }
    QList<StandIn::ContactSpec> made;
    for (int a = 0; a < accounts; ++a) {
        const int contacts = bytes.below(6);
        for (int c = 0; c < contacts; ++c) {
            StandIn::ContactSpec spec;
            const int idChoice = bytes.below(6);
            if (idChoice == 0 && !made.isEmpty())
                spec.id = made.last().id;
            else if (idChoice != 1)
                spec.id = QStringLiteral("id#%1.%2").arg(a).arg(c);
            spec.display = bytes.chance(5) && !made.isEmpty() ? made.last().display : text(bytes);
            spec.valid = !bytes.chance(8);
            spec.renamable = !bytes.chance(6);
            const int fields = bytes.below(4);
            for (int f = 0; f < fields; ++f)
                spec.extra << extraField(bytes, start);
            world.addContact(a, spec);
            made << spec;
        }
    }
}

// One of the five settings, by its place in the settings page.
void chooseSetting(PromiseChecker &world, Bytes &bytes, int which)
{
    static const char *const checkBoxes[] = {"chkb_grupa", "chkb_bday"};
    switch (which) {
    case 0:
    case 1:
        world.setSetting(QLatin1String(checkBoxes[which]), bytes.chance(2));
        break;
    case 2:
        world.setSetting(QStringLiteral("auto_send_wish"), !bytes.chance(4));
        break;
    case 3:
        world.setSetting(QStringLiteral("min_age"), bytes.below(101));
        break;
    default:
        world.setSetting(QStringLiteral("msg_wish"), text(bytes));
        break;
    }
}

const int SettingCount = 5;

// The clock mostly runs forward: past midnight, to the year's end, to the
// end of February, by a week, a fortnight or a random stretch. Now and then
// it is put back: across midnight (an NTP correction after boot), by a year
// (a year wrong after boot) or by a random stretch.
QDate nextDate(Bytes &bytes, const QDate &today)
{
    switch (bytes.below(9)) {
    case 0:
        return today.addDays(1);
    case 1: {
        const QDate yearEnd(today.year(), 12, 31);
        return yearEnd > today ? yearEnd : today.addDays(1);
    }
    case 2:
        return today.addDays(7);
    case 3:
        return today.addDays(14);
    case 4: {
        const QDate february(today.year(), 2, 28);
        return february > today ? february : QDate(today.year() + 1, 2, 28);
    }
    case 5:
        return today.addDays(1 + bytes.below(60));
    case 6:
        return today.addDays(-1);
    case 7:
        return today.addYears(-1);
    default:
        return today.addDays(-1 - bytes.below(30));
    }
}

void protocolSignal(PromiseChecker &world, Bytes &bytes)
{
    QList<KelvoArg> args;
    switch (bytes.below(4)) {
    case 0:
        break;
    case 1:
        args << KelvoArg(QStringLiteral("proto#one"));
        break;
    case 2:
        world.protocolLoadedWithPlugin(QStringLiteral("proto#%1").arg(bytes.below(3)));
        return;
    default:
        args << KelvoArg(QStringLiteral("proto#int")) << KelvoArg(bytes.next());
        break;
    }
    world.protocolLoaded(args);
}

// What the host runs from inside a call of the plugin's.
const QList<QStringList> &reentries()
{
    static const QList<QStringList> steps = QList<QStringList>()
                                            << (QStringList() << QStringLiteral("tick"))
                                            << (QStringList() << QStringLiteral("quit"))
                                            << (QStringList() << QStringLiteral("unload"))
                                            << (QStringList() << QStringLiteral("load"))
                                            << (QStringList() << QStringLiteral("unload") << QStringLiteral("load")
                                                              << QStringLiteral("tick"));
    return steps;
}

void act(PromiseChecker &world, Bytes &bytes)
{
    switch (bytes.below(16)) {
    case 0:
        world.loadPlugin();
        break;
    case 1:
        world.unloadPlugin();
        world.checkLog();
        break;
    case 2:
        world.quit();
        world.checkLog();
        break;
    case 3:
        world.logIn(bytes.below(world.accountCount()));
        break;
    case 4:
        world.logOut(bytes.below(world.accountCount()));
        break;
    case 5:
        if (world.contactCount() > 0) {
            const int contact = bytes.below(world.contactCount());
            world.rename(contact, text(bytes));
        }
        break;
    case 6:
        protocolSignal(world, bytes);
        break;
    case 7:
    case 8:
        world.tick(1 + bytes.below(MaxTicksPerAction));
        break;
    case 9: {
        const QDate from = world.date();
        world.setDate(nextDate(bytes, from));
        // A date set wrong by mistake and put right.
        if (bytes.chance(3)) {
            world.tick(1 + bytes.below(3));
            world.setDate(from);
        }
        break;
    }
    case 10:
        chooseSetting(world, bytes, bytes.below(SettingCount));
        break;
    case 11:
        // The messenger goes down without warning and starts again.
        world.unloadLibrary();
        world.loadLibrary();
        break;
    case 12: {
        // A work account, logged out over the night's reset.
        const int account = bytes.below(world.accountCount());
        world.logOut(account);
        world.tick(1 + bytes.below(3));
        world.setDate(nextDate(bytes, world.date()));
        world.tick(1 + bytes.below(3));
        world.logIn(account);
        world.tick(1 + bytes.below(3));
        break;
    }
    case 13: {
        // The server renames a contact the plugin has marked.
        QList<int> marked;
        for (int c = 0; c < world.contactCount(); ++c) {
            if (holdsMark(world.display(c)))
                marked << c;
        }
        if (!marked.isEmpty()) {
            const int contact = bytes.pick(marked);
            world.rename(contact, bytes.chance(2) ? text(bytes) : world.display(contact) + text(bytes));
        }
        break;
    }
    case 14:
        // Loaded twice without an unload between.
        world.loadPlugin();
        world.loadPlugin();
        break;
    default:
        // The messenger runs its event loop inside the next wish's send.
        world.reenterFrom(QStringLiteral("sendMessage"), 1, bytes.pick(reentries()));
        world.tick(1 + bytes.below(MaxTicksPerAction));
        break;
    }
}

// The second grammar's further actions: a reset or a load from inside any
// host call of the load and of the branches, and a second copy of the
// library beside the first.
void actFurther(PromiseChecker &world, Bytes &bytes)
{
    static const QStringList loadCalls = QStringList()
                                         << QStringLiteral("getRegisteredProtocols") << QStringLiteral("connect")
                                         << QStringLiteral("getPluginPref") << QStringLiteral("addGroup");
    static const QStringList branchCalls = QStringList() << QStringLiteral("notify") << QStringLiteral("rename")
                                                         << QStringLiteral("addCustom") << QStringLiteral("sendMessage")
                                                         << QStringLiteral("getPluginPref");
    static const QStringList copySteps = QStringList() << QStringLiteral("load") << QStringLiteral("tick")
                                                       << QStringLiteral("unload");
    switch (bytes.below(3)) {
    case 0: {
        // Inside a load: no tick after a load there, which a load's call
        // would see as a tick of the plugin it loaded.
        static const QList<QStringList> inside
            = QList<QStringList>() << (QStringList() << QStringLiteral("unload"))
                                   << (QStringList() << QStringLiteral("quit"))
                                   << (QStringList() << QStringLiteral("unload") << QStringLiteral("tick"))
                                   << (QStringList() << QStringLiteral("quit") << QStringLiteral("tick"))
                                   << (QStringList() << QStringLiteral("load"))
                                   << (QStringList() << QStringLiteral("unload") << QStringLiteral("load"));
        const QString call = bytes.pick(loadCalls);
        const int nth = 1 + bytes.below(3);
        world.reenterFrom(call, nth, bytes.pick(inside));
        if (bytes.chance(3))
            world.unloadPlugin();
        world.loadPlugin();
        world.tick(1 + bytes.below(3));
        break;
    }
    case 1: {
        const QString call = bytes.pick(branchCalls);
        const int nth = 1 + bytes.below(5);
        world.reenterFrom(call, nth, bytes.pick(reentries()));
        world.tick(1 + bytes.below(MaxTicksPerAction));
        break;
    }
    default:
        world.secondCopy(bytes.pick(copySteps));
        break;
    }
    // A fault that did not come about goes, rather than strike a later step.
    StandIn::Record::instance().dropInside();
}

// The third grammar's further actions: a reset or a load from inside the
// questions for the roster and the account list, a load from inside an
// unload, a quit or the first load's connections, a second copy that works
// once the first is unloaded, and a log made read-only.
void actNewer(PromiseChecker &world, Bytes &bytes)
{
    static const QStringList questions = QStringList() << QStringLiteral("rosterInstance")
                                                       << QStringLiteral("accountManagerInstance");
    static const QStringList restorationCalls = QStringList()
                                                << QStringLiteral("rosterInstance") << QStringLiteral("removeCustom")
                                                << QStringLiteral("accountManagerInstance")
                                                << QStringLiteral("getLoggedInAccounts") << QStringLiteral("rename");
    static const QList<QStringList> loadsInside
        = QList<QStringList>() << (QStringList() << QStringLiteral("load"))
                               << (QStringList() << QStringLiteral("load") << QStringLiteral("tick"))
                               << (QStringList() << QStringLiteral("load") << QStringLiteral("unload"))
                               << (QStringList() << QStringLiteral("load") << QStringLiteral("quit"));
    switch (bytes.below(6)) {
    case 0: {
        // The day's first tick asks for the roster three times before the
        // contact's branch, which asks twice more.
        const QString call = bytes.pick(questions);
        const int nth = 1 + bytes.below(6);
        world.reenterFrom(call, nth, bytes.pick(reentries()));
        world.tick(1 + bytes.below(MaxTicksPerAction));
        break;
    }
    case 1: {
        static const QList<QStringList> inside = QList<QStringList>() << (QStringList() << QStringLiteral("unload"))
                                                                      << (QStringList() << QStringLiteral("quit"))
                                                                      << (QStringList() << QStringLiteral("load"));
        world.reenterFrom(QStringLiteral("rosterInstance"), 1, bytes.pick(inside));
        world.loadPlugin();
        world.tick(1 + bytes.below(3));
        break;
    }
    case 2: {
        // One read a statement: the order of a call's arguments is the
        // compiler's, and the fuzzer's build and the tests' must read alike.
        const QString call = bytes.pick(restorationCalls);
        const int nth = 1 + bytes.below(3);
        const QStringList inside = bytes.pick(loadsInside);
        world.reenterFrom(call, nth, inside);
        switch (bytes.below(3)) {
        case 0:
            world.unloadPlugin();
            break;
        case 1:
            // A second copy that has worked hears the quit first, and the
            // load would come inside its clean-up rather than this copy's.
            if (world.secondCopyHasWorked())
                world.unloadPlugin();
            else
                world.quit();
            break;
        default:
            // A load of an unloaded plugin has no clean-up: its own question
            // for the roster takes the load from inside, and a tick there
            // would be a tick of the plugin that load made.
            if (!world.isPluginLoaded() && inside.contains(QStringLiteral("tick")))
                world.reenterFrom(call, nth, inside.mid(0, inside.indexOf(QStringLiteral("tick"))));
            world.loadPlugin();
            break;
        }
        world.checkLog();
        world.tick(1 + bytes.below(MaxTicksPerAction));
        break;
    }
    case 3:
        // The messenger starts again, and runs a load from inside one of the
        // first load's connections.
        world.unloadLibrary();
        world.loadLibrary();
        world.reenterFrom(QStringLiteral("connect"), 1 + bytes.below(3), QStringList() << QStringLiteral("load"));
        world.loadPlugin();
        world.tick(1 + bytes.below(3));
        break;
    case 4:
        world.secondCopyWorks(1 + bytes.below(MaxTicksPerAction));
        break;
    default:
        world.unloadPlugin();
        world.protectLog();
        world.loadPlugin();
        world.tick(1 + bytes.below(3));
        world.unloadPlugin();
        world.unprotectLog();
        break;
    }
    StandIn::Record::instance().dropInside();
}

} // namespace

QString runScript(PromiseChecker &world, const QByteArray &input)
{
    // An input that starts with this byte tells its story in the second
    // grammar: the first one's actions and the further ones. Any other input
    // reads as it always has, so that the inputs of past findings keep
    // their stories.
    const bool further = !input.isEmpty() && static_cast<unsigned char>(input.at(0)) == SecondGrammar;
    // A second byte of ThirdGrammar adds the third grammar's actions; no
    // input of the second grammar kept so far starts so.
    const bool newer = further && input.size() > 1 && static_cast<unsigned char>(input.at(1)) == ThirdGrammar;
    // A third byte of FourthGrammar tells the third grammar's story in a
    // messenger whose renames take effect only once the events it runs
    // inside them are over; no input of the third grammar kept so far
    // starts so.
    const bool latest = newer && input.size() > 2 && static_cast<unsigned char>(input.at(2)) == FourthGrammar;
    const QByteArray story = input.mid(latest ? 3 : newer ? 2 : further ? 1 : 0);
    Bytes bytes(story);
    const QDate start = startDate(bytes);
    if (!world.restart(start))
        return world.failure();
    world.setRenamesApplyLate(latest);
    buildRoster(world, bytes, start);
    for (int which = 0; which < SettingCount; ++which)
        chooseSetting(world, bytes, which);
    if (!bytes.chance(4))
        world.loadPlugin();
    for (int i = 0; i < MaxActions && !bytes.atEnd() && world.ok(); ++i) {
        if (newer && bytes.chance(4))
            actNewer(world, bytes);
        else if (further && bytes.chance(3))
            actFurther(world, bytes);
        else
            act(world, bytes);
    }

    // The user closes the messenger with every account online.
    for (int a = 0; a < world.accountCount(); ++a)
        world.logIn(a);
    world.unloadPlugin();
    world.quit();
    world.checkLog();
    return world.failure();
}

} // namespace Reliability
