#include "feed.h"

namespace KelvoDesk {

namespace {

// The tooltip tells what a narrow column cuts off: by default the text itself.
QStandardItem *cell(const QString &text, const QString &toolTip = QString())
{
    QStandardItem *item = new QStandardItem(text);
    item->setEditable(false);
    item->setToolTip(toolTip.isEmpty() ? text : toolTip);
    return item;
}

QStandardItem *timeCell(const QDateTime &time)
{
    return cell(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

Feed::Feed() : m_notifications(0, 2), m_messages(0, 3)
{
    m_notifications.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Notification")});
    m_messages.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("To"), QStringLiteral("Message")});
}

void Feed::take(const KelvoSim::Event &event)
{
    const auto value = [&event](const char *key) { return event.value(QString::fromLatin1(key)).toString(); };
    if (event.ev == QLatin1String("notify")) {
        const QString from = value("title") + QStringLiteral(" (") + value("type") + QStringLiteral("): ");
        m_notifications.insertRow(0, {timeCell(event.time), cell(value("text"), from + value("text"))});
    } else if (event.ev == QLatin1String("sendMessage")) {
        m_messages.insertRow(0, {timeCell(event.time),
                                 cell(value("to"), QStringLiteral("contact %1 of account %2").arg(value("to"), value("account"))),
                                 cell(value("text"))});
    }
}

QStandardItemModel *Feed::notifications()
{
    return &m_notifications;
}

QStandardItemModel *Feed::messages()
{
    return &m_messages;
}

QStringList Feed::texts(const QStandardItemModel &model, int column)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row, column).data().toString());
    return list;
}

} // namespace KelvoDesk
