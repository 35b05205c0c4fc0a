// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// Written by hand: Qt's JSON reader, the only JSON library the simulator
// uses, keeps the last of a key given twice without a word and tells no
// place in the text; this scan finds such keys and their paths, once
// QJsonDocument has accepted the text.
#include "duplicatekeys.h"

#include "jsonwalker.h"
#include "quoting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QVector>

namespace KelvoSim {

namespace {

// An object or an array the scan is inside, with what it has passed of it.
struct Frame
{
    bool isObject = false;
    bool keyNext = false; // an object's next string is a key
    QString key;          // an object's latest key
    int index = 0;        // an array's current item
    QSet<QString> keys;
};

// The string's text, its escapes decoded: by QJsonDocument itself, for the
// few keys that have any. False for escapes it does not take.
bool decodeKey(const QByteArray &json, int open, int close, QString *key)
{
    const QByteArray raw = json.mid(open, close - open + 1);
    if (!raw.contains('\\')) {
        *key = QString::fromUtf8(raw.constData() + 1, raw.size() - 2);
        return true;
    }
    const QJsonArray decoded = QJsonDocument::fromJson('[' + raw + ']').array();
    if (decoded.size() != 1 || !decoded.at(0).isString())
        return false;
    *key = decoded.at(0).toString();
    return true;
}

// A key of the world's own shape as it is; any other in quotes, so that
// it cannot break the message's line.
QString keyInPlace(const QString &key)
{
    for (const QChar c : key) {
        if (c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return quoted(key);
    }
    return key.isEmpty() ? quoted(key) : key;
}

QString placeOf(const QVector<Frame> &frames)
{
    QString place;
    for (int i = 0; i + 1 < frames.size(); ++i) {
        const Frame &frame = frames.at(i);
        place = frame.isObject ? member(place, keyInPlace(frame.key)) : item(place, frame.index);
    }
    return place;
}

} // namespace

bool findDuplicateKey(const QByteArray &json, DuplicateKey *found)
{
    QVector<Frame> frames;
    int line = 1;
    int lineStart = 0;
    const int size = json.size();
    for (int i = 0; i < size; ++i) {
        const char c = json.at(i);
        switch (c) {
        case '\n':
            ++line;
            lineStart = i + 1;
            break;
        case '{':
        case '[':
            frames.append(Frame());
            frames.last().isObject = c == '{';
            frames.last().keyNext = c == '{';
            break;
        case '}':
        case ']':
            if (!frames.isEmpty())
                frames.removeLast();
            break;
        case ',':
            if (frames.isEmpty())
                break;
            if (frames.last().isObject)
                frames.last().keyNext = true;
            else
                ++frames.last().index;
            break;
        case '"': {
            // The string ends at the first quote not escaped; in JSON it
            // holds no raw newline.
            const int open = i;
            for (++i; i < size && json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            if (i >= size)
                return false;
            if (frames.isEmpty() || !frames.last().keyNext)
                break;
            Frame &frame = frames.last();
            frame.keyNext = false;
            if (!decodeKey(json, open, i, &frame.key))
                return false;
            if (frame.keys.contains(frame.key)) {
                found->key = frame.key;
                found->place = placeOf(frames);
                found->offset = open;
                found->line = line;
                // In bytes, as the parse errors' columns are.
                found->column = open - lineStart + 1;
                return true;
            }
            frame.keys.insert(frame.key);
            break;
        }
        default:
            break;
        }
    }
    return false;
}

} // namespace KelvoSim
