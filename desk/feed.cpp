// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "feed.h"

#include "nametext.h"

namespace KelvoDesk {

namespace {

// The tooltip tells what a narrow column cuts off: by default the text itself.
QStandardItem *cell(const QString &text, const QString &drawn, const QString &toolTip)
{
    QStandardItem *item = new QStandardItem(drawn);
    item->setEditable(false);
    // Kept apart from the drawn text, which may differ from it, so that texts() gives back exactly
    // what was passed in.
    item->setData(text, Feed::TextRole);
    item->setToolTip(toolTip);
    return item;
}

QStandardItem *cell(const QString &text)
{
    return cell(text, drawnText(text), text);
}

QStandardItem *timeCell(const QDateTime &time)
{
    return cell(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

// The column counts, 2 and 3, must match the column enums, the header labels and the cells take()
// inserts. Either function may be empty; take() checks before calling it.
Feed::Feed(const ContactNames &names, const NameIn &nameIn)
    : m_names(names), m_nameIn(nameIn), m_notifications(0, 2), m_messages(0, 3)
{
    m_notifications.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Notification")});
    m_messages.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("To"), QStringLiteral("Message")});
}

void Feed::take(const KelvoSim::Event &event)
{
    const auto value = [&event](const char *key) { return event.value(QString::fromLatin1(key)).toString(); };
    if (event.ev == QLatin1String("notify")) {
        const QString text = value("text");
        // For the tooltip only: title "Birthdays" and type "info" give "Birthdays (info): " before
        // the text.
        const QString from = value("title") + QStringLiteral(" (") + value("type") + QStringLiteral("): ");
        const QString drawn = drawnAroundName(text, m_nameIn ? m_nameIn(text) : QString());
        // Row 0 puts the latest arrival on top whatever its time; the model takes ownership of the
        // cells.
        m_notifications.insertRow(0, {timeCell(event.time), cell(text, drawn, from + text)});
    } else if (event.ev == QLatin1String("sendMessage")) {
        const QString account = value("account");
        const QString to = value("to");
        const QString name = m_names ? m_names(account, to) : QString();
        const QString where = QStringLiteral("contact %1 of account %2").arg(to, account);
        // The test is for null, not empty: a contact known by an empty name gets an empty cell,
        // and its id shows in the tooltip alone.
        QStandardItem *recipient = name.isNull() ? cell(to, isolatedName(to), where)
                                                 : cell(name, isolatedName(name), name + QLatin1Char('\n') + where);
        m_messages.insertRow(0, {timeCell(event.time), recipient, cell(value("text"))});
    }
}

// The model stays the feed's own: callers must not delete it or use it after the feed has gone.
QStandardItemModel *Feed::notifications()
{
    return &m_notifications;
}

QStandardItemModel *Feed::messages()
{
    return &m_messages;
}

// A column the model lacks yields an empty string for each row, not a shorter list.
QStringList Feed::texts(const QStandardItemModel &model, int column)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row, column).data(TextRole).toString());
    return list;
}

} // namespace KelvoDesk
