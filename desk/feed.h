// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_FEED_H
#define KELVODESK_FEED_H

#include <event.h>

#include <QtGui/QStandardItemModel>

#include <functional>

namespace KelvoDesk {

// What reached the user and the contacts: the plugin's notifications and
// the messages it sent, each newest first with its simulated time in
// column 0. A message's recipient is the contact's display name (its id
// when the names know none), with the account and the id in the tooltip.
// TextRole holds each cell's whole text, the display role what is drawn of
// it (see nametext.h).
class Feed
{
public:
    enum NotificationColumn { NotificationTime, NotificationText };
    enum MessageColumn { MessageTime, MessageRecipient, MessageText };
    static const int TextRole = Qt::UserRole + 1;

    // A contact's display name by account and contact id; null if unknown.
    using ContactNames = std::function<QString(const QString &account, const QString &contact)>;
    // The longest contact's name that text starts or ends with; null if none.
    using NameIn = std::function<QString(const QString &text)>;

    explicit Feed(const ContactNames &names = ContactNames(), const NameIn &nameIn = NameIn());

    // Takes a notification or a message from the event stream; other events
    // are none of its business.
    void take(const KelvoSim::Event &event);

    QStandardItemModel *notifications();
    QStandardItemModel *messages();

    // Column's whole texts, newest first.
    static QStringList texts(const QStandardItemModel &model, int column);

private:
    Feed(const Feed &);
    Feed &operator=(const Feed &);

    ContactNames m_names;
    NameIn m_nameIn;
    QStandardItemModel m_notifications;
    QStandardItemModel m_messages;
};

} // namespace KelvoDesk

#endif // KELVODESK_FEED_H
