#ifndef KELVODESK_FEED_H
#define KELVODESK_FEED_H

#include <event.h>

#include <QtGui/QStandardItemModel>

namespace KelvoDesk {

// What reached the user and the contacts: the plugin's notifications and
// the messages it sent, each newest first with its simulated time in
// column 0. A message's recipient is the contact's id, its account in the
// tooltip.
class Feed
{
public:
    enum NotificationColumn { NotificationTime, NotificationText };
    enum MessageColumn { MessageTime, MessageRecipient, MessageText };

    Feed();

    // Takes a notification or a message from the event stream; other events
    // are none of its business.
    void take(const KelvoSim::Event &event);

    QStandardItemModel *notifications();
    QStandardItemModel *messages();

    // Column's texts, newest first.
    static QStringList texts(const QStandardItemModel &model, int column);

private:
    Feed(const Feed &);
    Feed &operator=(const Feed &);

    QStandardItemModel m_notifications;
    QStandardItemModel m_messages;
};

} // namespace KelvoDesk

#endif // KELVODESK_FEED_H
