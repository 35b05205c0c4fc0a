// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "timeline.h"

#include "quoting.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

namespace KelvoSim {

namespace {
QString yesNo(bool value, const char *yes, const char *no)
{
    return QString::fromLatin1(value ? yes : no);
}

// Keeps the type visible: the string 5 is shown in quotes, the number 5 without. Whatever is not a
// bool goes through the escaping, so that a value cannot break the line.
QString valueText(const QVariant &value)
{
    if (value.userType() == QMetaType::QString)
        return quoted(value.toString());
    if (value.userType() == QMetaType::Bool)
        return yesNo(value.toBool(), "true", "false");
    return escaped(value.toString());
}

// A value without text shows as a pair of empty quotes, which keeps the sentence around it
// readable.
QString quotedValue(const Event &event, const char *key)
{
    return quoted(event.value(QString::fromLatin1(key)).toString());
}

QString contactText(const Event &event)
{
    return QStringLiteral("contact ") + quotedValue(event, "contact") + QStringLiteral(" of ")
           + quotedValue(event, "account");
}

// A field as the plugin registers it: its kind, label and default value.
// The world's settings are given to the host afterwards.
QString fieldText(const Event &event)
{
    // The meaning of args depends on the kind, so each branch checks that there are enough of them
    // before at(). A known kind with too few falls through to the plain form at the end.
    const QString kind = event.value(QStringLiteral("kind")).toString();
    const QVariantList args = event.value(QStringLiteral("args")).toList();
    const QString head = QStringLiteral("setting ") + quotedValue(event, "id") + QStringLiteral(" registered: ");
    const QString label = quotedValue(event, "label");
    if (kind == QLatin1String("checkBox") && !args.isEmpty())
        return head + QStringLiteral("check box ") + label + QStringLiteral(", by default ")
               + yesNo(args.at(0).toBool(), "checked", "unchecked");
    if (kind == QLatin1String("textEdit") && !args.isEmpty())
        return head + QStringLiteral("text ") + label + QStringLiteral(", by default ") + quoted(args.at(0).toString());
    if (kind == QLatin1String("spinBox") && args.size() >= 3) {
        // The upper bound comes first in args: 60, 0, 5 reads as number 0..60, by default 5. The
        // label is joined on after arg() has run, so a %1 in it stays as it is.
        return head + QStringLiteral("number %1..%2 ").arg(args.at(1).toInt()).arg(args.at(0).toInt()) + label
               + QStringLiteral(", by default ") + QString::number(args.at(2).toInt());
    }
    return head + escaped(kind) + QLatin1Char(' ') + label;
}

// Each action gets its own wording with the fields it uses. Any other one shows just its escaped
// name, which is also where a quit goes that does not come from the end of the world.
QString actionText(const Event &event)
{
    const QString what = event.value(QStringLiteral("do")).toString();
    const QString account = quotedValue(event, "account");
    QString text = QStringLiteral("host: ");
    if (what == QLatin1String("login"))
        return text + QStringLiteral("log in ") + account;
    if (what == QLatin1String("logout"))
        return text + QStringLiteral("log out ") + account;
    if (what == QLatin1String("set")) {
        return text + QStringLiteral("set ") + quotedValue(event, "key") + QStringLiteral(" to ")
               + valueText(event.value(QStringLiteral("value")));
    }
    if (what == QLatin1String("rename")) {
        return text + QStringLiteral("rename ") + contactText(event) + QStringLiteral(" to ")
               + quotedValue(event, "display");
    }
    if (what == QLatin1String("protocol")) {
        text += QStringLiteral("protocol ") + quotedValue(event, "id") + QStringLiteral(" loaded");
        // Only the presence of args counts here, not what they hold.
        if (event.value(QStringLiteral("args")).isValid())
            text += QStringLiteral(" (signal without the plugin)");
        return text;
    }
    if (what == QLatin1String("quit") && event.value(QStringLiteral("worldEnd")).toBool())
        return text + QStringLiteral("quit: the world ends with the plugin loaded");
    return text + escaped(what);
}

// All eight values go into a single arg() call, which fills the places in one pass. With chained
// calls, a %2 inside the plugin's own title would be replaced by the next value.
QString pluginText(const Event &event)
{
    const auto text = [&event](const char *key) { return escaped(event.value(QString::fromLatin1(key)).toString()); };
    return QStringLiteral("plugin: %1 (%2) version %3 by %4 <%5>, %6, API %7: %8")
        .arg(quotedValue(event, "title"), quotedValue(event, "name"), text("version"), quotedValue(event, "author"),
             text("email"), text("website"), text("api"), quotedValue(event, "description"));
}

// One line in words for an event other than "end".
QString eventText(const Event &event)
{
    // Names that have a sentence are compared one by one. The texts come from the plugin or the
    // world, so they go through quoted() or escaped() to keep the event on one line.
    const QString &ev = event.ev;
    const auto value = [&event](const char *key) { return event.value(QString::fromLatin1(key)); };
    if (ev == QLatin1String("library-load"))
        return QStringLiteral("loading the plugin library");
    if (ev == QLatin1String("plugin"))
        return pluginText(event);
    if (ev == QLatin1String("library-unload"))
        return QStringLiteral("plugin library unloaded");
    if (ev == QLatin1String("action"))
        return actionText(event);
    if (ev == QLatin1String("loaded"))
        return QStringLiteral("loadPlugin answered ") + valueText(value("result"));
    if (ev == QLatin1String("field"))
        return fieldText(event);
    if (ev == QLatin1String("connect")) {
        return QStringLiteral("connect %1 of %2: %3")
            .arg(quotedValue(event, "signal"), quotedValue(event, "source"), valueText(value("result")));
    }
    if (ev == QLatin1String("addGroup"))
        return QStringLiteral("roster: group ") + quoted(value("name").toString()) + QStringLiteral(" added");
    if (ev == QLatin1String("notify")) {
        return QStringLiteral("NOTIFICATION from ") + quotedValue(event, "title") + QStringLiteral(": ")
               + quoted(value("text").toString());
    }
    // The event is logged whether or not the host accepted the new name. A result that converts to
    // false adds the remark, so the line does not suggest that the roster changed.
    if (ev == QLatin1String("rename")) {
        return QStringLiteral("roster: ") + contactText(event) + QStringLiteral(" renamed ")
               + quoted(value("display").toString())
               + (value("result").toBool() ? QString() : QStringLiteral(" (refused by the host)"));
    }
    if (ev == QLatin1String("addCustom")) {
        return QStringLiteral("roster: ") + quoted(value("display").toString()) + QStringLiteral(" added to group ")
               + quoted(value("group").toString());
    }
    if (ev == QLatin1String("removeCustom")) {
        return QStringLiteral("roster: ") + quoted(value("display").toString()) + QStringLiteral(" removed from group ")
               + quoted(value("group").toString());
    }
    if (ev == QLatin1String("sendMessage")) {
        return QStringLiteral("MESSAGE to contact %1 of %2: ")
                   .arg(quotedValue(event, "to"), quotedValue(event, "account"))
               + quoted(value("text").toString());
    }
    // An event without a sentence of its own still shows in full, as its name and then each field
    // in order: an event tick with a field n of 3 gives "tick n=3". A new kind of event is
    // therefore visible before it has wording here.
    QStringList parts(escaped(ev));
    for (const QPair<QString, QVariant> &field : event.fields)
        parts.append(escaped(field.first) + QLatin1Char('=') + valueText(field.second));
    return parts.join(QLatin1Char(' '));
}

// Appends "├── item" lines, the last one with "└── ".
void appendBranches(QString *out, const QStringList &items)
{
    // An empty list adds nothing, so callers need no test of their own. The branch characters lie
    // outside Latin-1 and have to be read as UTF-8.
    for (int i = 0; i < items.size(); ++i) {
        out->append(QString::fromUtf8(i + 1 < items.size() ? "  ├── " : "  └── "));
        out->append(items.at(i));
        out->append(QLatin1Char('\n'));
    }
}
} // namespace

Timeline::Timeline(const QList<QPair<QString, QVariant> > &worldSettings) : m_worldSettings(worldSettings) {}

// Besides building the heading, this records its day and offset. format() compares the next events
// with them, so the first line under a heading does not repeat the offset that the heading has
// just given. The C locale keeps the day's name in English whatever the user's language.
QString Timeline::dayHeading(const QDateTime &time)
{
    const QDate day = time.date();
    const int offset = time.offsetFromUtc();
    m_day = day;
    m_offset = offset;
    return QStringLiteral("\n== ") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(", ")
           + QLocale::c().dayName(day.dayOfWeek()) + QStringLiteral(" (UTC") + offsetText(offset)
           + QStringLiteral(") ==\n");
}

// Depends on the events before it through m_day and m_offset, so each event must be given once and
// in order. The result may be several lines: a heading, the event and the lines that follow from
// it.
QString Timeline::format(const Event &event)
{
    QString out;
    const int offset = event.time.offsetFromUtc();
    // Tested before the event's kind, so the closing roster also gets a heading when it falls on a
    // new day.
    if (event.time.date() != m_day)
        out += dayHeading(event.time);
    if (event.ev == QLatin1String("end"))
        return out + QLatin1Char('\n') + rosterTree(event);
    QString time = event.time.toString(QStringLiteral("HH:mm:ss"));
    // The offset changed within a day, at a clock change. It is written once, on the first line
    // after the change, and the lines of later events go without it. On a new day dayHeading() has
    // already stored the offset, and this does not apply.
    if (offset != m_offset) {
        m_offset = offset;
        time += QStringLiteral(" (UTC") + offsetText(offset) + QLatin1Char(')');
    }
    time += QStringLiteral("  ");
    out += time + eventText(event) + QLatin1Char('\n');
    // Once the library has registered its fields, the host gives the plugin
    // the world's settings in their place.
    if (event.ev == QLatin1String("plugin")) {
        // These lines have no events of their own. They come from the list given to the
        // constructor and reuse the time prefix of the plugin's line, including a note on the
        // offset if there is one.
        for (const QPair<QString, QVariant> &setting : m_worldSettings) {
            out += time + QStringLiteral("host: setting from the world: ") + quoted(setting.first)
                   + QStringLiteral(" = ") + valueText(setting.second) + QLatin1Char('\n');
        }
    }
    return out;
}

// The text shown before a run. A live run gives no start, end or number of actions, as it uses
// none of them; the settings are shown for both kinds.
QString worldSummary(const World &world, const QString &fileName, RunKind kind)
{
    // Counted over all accounts: two accounts with 3 and 4 contacts give 7.
    int contacts = 0;
    for (const Account &account : world.accounts)
        contacts += account.contacts.size();
    QString text = kind == RunKind::Live
                       ? QStringLiteral("World %1, live: the system clock and the plugin's own ten-second timer, "
                                        "%2 account(s), %3 contact(s) (the world's start, end and actions are not "
                                        "used)\n")
                             .arg(quoted(fileName))
                             .arg(world.accounts.size())
                             .arg(contacts)
                       : QStringLiteral("World %1: %2 to %3, %4 account(s), %5 contact(s), %6 action(s)\n")
                             .arg(quoted(fileName), timeText(world.start), timeText(world.end))
                             .arg(world.accounts.size())
                             .arg(contacts)
                             .arg(world.actions.size());
    QStringList settings;
    for (const QPair<QString, QVariant> &setting : world.settings)
        settings.append(setting.first + QLatin1Char('=') + valueText(setting.second));
    text += settings.isEmpty() ? QStringLiteral("Settings from the world: none, the plugin's defaults hold\n")
                               : QStringLiteral("Settings from the world: ") + settings.join(QStringLiteral(", "))
                                     + QStringLiteral(" (set once the plugin has registered its fields; "
                                                      "the others keep their defaults)\n");
    // Live, the plugin is loaded at once.
    const QString idle = kind == RunKind::Live ? QString() : idleWorldWarning(world);
    // An empty warning means there is nothing to say, and no note is added.
    if (!idle.isEmpty())
        text += QStringLiteral("Note: ") + idle + QLatin1Char('\n');
    return text;
}

// Works from the "end" event alone, in two parts: contacts under their accounts, then custom
// entries under their groups.
QString rosterTree(const Event &end)
{
    QString out = QStringLiteral("Roster at the end:\n");
    QString account;
    QStringList contacts;
    const QVariantList roster = end.value(QStringLiteral("roster")).toList();
    // Runs one step past the last entry, so that the last account is written by the same code as
    // the others. For entries of accounts A, A and B, A is written at i = 2 and B at i = 3.
    // Entries of one account must stand together in the list, or the account is headed more than
    // once.
    for (int i = 0; i <= roster.size(); ++i) {
        const QVariantMap entry = i < roster.size() ? roster.at(i).toMap() : QVariantMap();
        // Quoted text has at least its two quotes and so differs from the empty string that
        // account starts with. The first entry therefore always opens an account, even one whose
        // name is empty.
        const QString next = quoted(entry.value(QStringLiteral("account")).toString());
        if (i == roster.size() || next != account) {
            // Nothing has been gathered yet at the first entry, nor at all when the roster is
            // empty.
            if (!contacts.isEmpty()) {
                out += account + QLatin1Char('\n');
                appendBranches(&out, contacts);
            }
            account = next;
            contacts.clear();
        }
        if (i < roster.size()) {
            contacts.append(quoted(entry.value(QStringLiteral("contact")).toString()) + QStringLiteral("  ")
                            + quoted(entry.value(QStringLiteral("display")).toString()));
        }
    }
    if (roster.isEmpty())
        out += QStringLiteral("(no contacts)\n");

    // Groups in order of creation; an entry in a group the roster does not
    // list still shows, under its group's name.
    QStringList groups = end.value(QStringLiteral("groups")).toStringList();
    const QVariantList customs = end.value(QStringLiteral("customs")).toList();
    for (const QVariant &custom : customs) {
        const QString group = custom.toMap().value(QStringLiteral("group")).toString();
        // The test keeps a group that several entries share from being added more than once. Added
        // groups follow the listed ones, in the order in which the entries first name them.
        if (!groups.contains(group))
            groups.append(group);
    }
    out += QStringLiteral("Groups:\n");
    if (groups.isEmpty())
        out += QStringLiteral("(no groups)\n");
    // Goes through all custom entries again for each group, which keeps them in their original
    // order within it. After the loop above, every entry has a group here to appear under.
    for (const QString &group : groups) {
        QStringList entries;
        for (const QVariant &custom : customs) {
            const QVariantMap entry = custom.toMap();
            // Compares the raw names; quoting is only for the output.
            if (entry.value(QStringLiteral("group")).toString() == group) {
                entries.append(quoted(entry.value(QStringLiteral("display")).toString()) + QStringLiteral("  (owner ")
                               + quoted(entry.value(QStringLiteral("owner")).toString()) + QLatin1Char(')'));
            }
        }
        // A group without entries is still shown, marked as empty, since the roster holds it all
        // the same.
        out += quoted(group) + (entries.isEmpty() ? QStringLiteral(" (empty)\n") : QStringLiteral("\n"));
        appendBranches(&out, entries);
    }
    return out;
}

} // namespace KelvoSim
