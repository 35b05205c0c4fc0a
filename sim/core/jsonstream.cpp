// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "jsonstream.h"

#include "world.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

namespace KelvoSim {

namespace {
// QJsonObject sorts its keys, and the stream's order is not alphabetical:
// each value is encoded by Qt on its own and the object is put together
// here. (Objects nested in values, the custom entries' argument table and
// the roster's entries, do have their keys in alphabetical order.)
void append(QByteArray *line, const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    line->append(array.constData() + 1, array.size() - 2);
}

void appendMember(QByteArray *line, const QString &key, const QJsonValue &value)
{
    line->append(line->size() > 1 ? "," : "");
    append(line, key);
    line->append(':');
    append(line, value);
}
} // namespace

QByteArray jsonLine(const Event &event)
{
    QByteArray line("{");
    appendMember(&line, QStringLiteral("t"), timeWithOffset(event.time));
    appendMember(&line, QStringLiteral("ev"), event.ev);
    for (const QPair<QString, QVariant> &field : event.fields)
        appendMember(&line, field.first, QJsonValue::fromVariant(field.second));
    line.append("}\n");
    return line;
}

} // namespace KelvoSim
