#include "timeline.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

namespace KelvoSim {

namespace {
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString yesNo(bool value, const char *yes, const char *no)
{
    return QString::fromLatin1(value ? yes : no);
}

QString valueText(const QVariant &value)
{
    if (value.userType() == QMetaType::QString)
        return quoted(value.toString());
    if (value.userType() == QMetaType::Bool)
        return yesNo(value.toBool(), "true", "false");
    return value.toString();
}

QString contactText(const Event &event)
{
    return QStringLiteral("contact ") + event.value(QStringLiteral("contact")).toString() + QStringLiteral(" of ")
           + event.value(QStringLiteral("account")).toString();
}

QString fieldText(const Event &event)
{
    const QString kind = event.value(QStringLiteral("kind")).toString();
    const QVariantList args = event.value(QStringLiteral("args")).toList();
    const QString head = QStringLiteral("setting ") + event.value(QStringLiteral("id")).toString()
                         + QStringLiteral(": ");
    const QString label = quoted(event.value(QStringLiteral("label")).toString());
    if (kind == QLatin1String("checkBox") && !args.isEmpty())
        return head + QStringLiteral("check box ") + label + QStringLiteral(", ")
               + yesNo(args.at(0).toBool(), "checked", "unchecked");
    if (kind == QLatin1String("textEdit") && !args.isEmpty())
        return head + QStringLiteral("text ") + label + QStringLiteral(" = ") + quoted(args.at(0).toString());
    if (kind == QLatin1String("spinBox") && args.size() >= 3) {
        return head + QStringLiteral("number %1..%2 ").arg(args.at(1).toInt()).arg(args.at(0).toInt()) + label
               + QStringLiteral(" = ") + args.at(2).toString();
    }
    return head + kind + QLatin1Char(' ') + label;
}

QString actionText(const Event &event)
{
    const QString what = event.value(QStringLiteral("do")).toString();
    const QString account = event.value(QStringLiteral("account")).toString();
    QString text = QStringLiteral("host: ");
    if (what == QLatin1String("login"))
        return text + QStringLiteral("log in ") + account;
    if (what == QLatin1String("logout"))
        return text + QStringLiteral("log out ") + account;
    if (what == QLatin1String("set")) {
        return text + QStringLiteral("set ") + event.value(QStringLiteral("key")).toString() + QStringLiteral(" to ")
               + valueText(event.value(QStringLiteral("value")));
    }
    if (what == QLatin1String("rename")) {
        return text + QStringLiteral("rename ") + contactText(event) + QStringLiteral(" to ")
               + quoted(event.value(QStringLiteral("display")).toString());
    }
    if (what == QLatin1String("protocol")) {
        text += QStringLiteral("protocol ") + event.value(QStringLiteral("id")).toString() + QStringLiteral(" loaded");
        if (event.value(QStringLiteral("args")).isValid())
            text += QStringLiteral(" (signal without the plugin)");
        return text;
    }
    return text + what;
}

QString pluginText(const Event &event)
{
    return QStringLiteral("plugin: %1 (%2) version %3 by %4 <%5>, %6, API %7\n          %8")
        .arg(event.value(QStringLiteral("title")).toString(), event.value(QStringLiteral("name")).toString(),
             event.value(QStringLiteral("version")).toString(), event.value(QStringLiteral("author")).toString(),
             event.value(QStringLiteral("email")).toString(), event.value(QStringLiteral("website")).toString(),
             event.value(QStringLiteral("api")).toString(), event.value(QStringLiteral("description")).toString());
}

// One line in words for an event other than "end".
QString eventText(const Event &event)
{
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
            .arg(value("signal").toString(), value("source").toString(), valueText(value("result")));
    }
    if (ev == QLatin1String("addGroup"))
        return QStringLiteral("roster: group ") + quoted(value("name").toString()) + QStringLiteral(" added");
    if (ev == QLatin1String("notify")) {
        return QStringLiteral("NOTIFICATION from ") + value("title").toString() + QStringLiteral(": ")
               + quoted(value("text").toString());
    }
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
        return QStringLiteral("roster: ") + quoted(value("display").toString())
               + QStringLiteral(" removed from group ") + quoted(value("group").toString());
    }
    if (ev == QLatin1String("sendMessage")) {
        return QStringLiteral("MESSAGE to contact %1 of %2: ").arg(value("to").toString(), value("account").toString())
               + quoted(value("text").toString());
    }
    QStringList parts(ev);
    for (const QPair<QString, QVariant> &field : event.fields)
        parts.append(field.first + QLatin1Char('=') + valueText(field.second));
    return parts.join(QLatin1Char(' '));
}

// Appends "├── item" lines, the last one with "└── ".
void appendBranches(QString *out, const QStringList &items)
{
    for (int i = 0; i < items.size(); ++i) {
        out->append(QString::fromUtf8(i + 1 < items.size() ? "  ├── " : "  └── "));
        out->append(items.at(i));
        out->append(QLatin1Char('\n'));
    }
}
} // namespace

QString Timeline::format(const Event &event)
{
    QString out;
    const QDate day = event.time.date();
    if (day != m_day) {
        m_day = day;
        out += QStringLiteral("\n== ") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(", ")
               + QLocale::c().dayName(day.dayOfWeek()) + QStringLiteral(" ==\n");
    }
    if (event.ev == QLatin1String("end"))
        return out + QLatin1Char('\n') + rosterTree(event);
    return out + event.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + eventText(event)
           + QLatin1Char('\n');
}

QString worldSummary(const World &world, const QString &fileName)
{
    int contacts = 0;
    for (const Account &account : world.accounts)
        contacts += account.contacts.size();
    QString text = QStringLiteral("World %1: %2 to %3, %4 account(s), %5 contact(s), %6 action(s)\n")
                       .arg(fileName, timeText(world.start), timeText(world.end))
                       .arg(world.accounts.size())
                       .arg(contacts)
                       .arg(world.actions.size());
    QStringList settings;
    for (const QPair<QString, QVariant> &setting : world.settings)
        settings.append(setting.first + QLatin1Char('=') + valueText(setting.second));
    text += QStringLiteral("Settings: ")
            + (settings.isEmpty() ? QStringLiteral("as the plugin registers them") : settings.join(QStringLiteral(", ")))
            + QLatin1Char('\n');
    return text;
}

QString rosterTree(const Event &end)
{
    QString out = QStringLiteral("Roster at the end:\n");
    QString account;
    QStringList contacts;
    const QVariantList roster = end.value(QStringLiteral("roster")).toList();
    for (int i = 0; i <= roster.size(); ++i) {
        const QVariantMap entry = i < roster.size() ? roster.at(i).toMap() : QVariantMap();
        const QString next = entry.value(QStringLiteral("account")).toString();
        if (i == roster.size() || next != account) {
            if (!contacts.isEmpty()) {
                out += account + QLatin1Char('\n');
                appendBranches(&out, contacts);
            }
            account = next;
            contacts.clear();
        }
        if (i < roster.size()) {
            contacts.append(entry.value(QStringLiteral("contact")).toString() + QStringLiteral("  ")
                            + entry.value(QStringLiteral("display")).toString());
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
        if (!groups.contains(group))
            groups.append(group);
    }
    out += QStringLiteral("Groups:\n");
    if (groups.isEmpty())
        out += QStringLiteral("(no groups)\n");
    for (const QString &group : groups) {
        QStringList entries;
        for (const QVariant &custom : customs) {
            const QVariantMap entry = custom.toMap();
            if (entry.value(QStringLiteral("group")).toString() == group) {
                entries.append(entry.value(QStringLiteral("display")).toString() + QStringLiteral("  (owner ")
                               + entry.value(QStringLiteral("owner")).toString() + QLatin1Char(')'));
            }
        }
        out += group + (entries.isEmpty() ? QStringLiteral(" (empty)\n") : QStringLiteral("\n"));
        appendBranches(&out, entries);
    }
    return out;
}

} // namespace KelvoSim
