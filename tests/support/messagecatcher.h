// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef MESSAGECATCHER_H
#define MESSAGECATCHER_H

#include "qtcompat.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Takes every message Qt would print while it lives, in place of the
// console, so that a test can say what the plugin told it (nothing, mostly).
// One lives at a time; the handler before it is back when it goes.
class MessageCatcher
{
public:
    MessageCatcher() : m_previous(qInstallMessageHandler(&MessageCatcher::take)) { caught().clear(); }
    ~MessageCatcher() { qInstallMessageHandler(m_previous); }

    QStringList messages() const { return caught(); }
    int count() const { return caught().size(); }

private:
    Q_DISABLE_COPY(MessageCatcher)

    static QStringList &caught()
    {
        static QStringList messages;
        return messages;
    }
    static void take(QtMsgType, const QMessageLogContext &, const QString &message) { caught().append(message); }

    QtMessageHandler m_previous;
};

#endif // MESSAGECATCHER_H
