// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_COPYMARK_H
#define BONAVO_COPYMARK_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

namespace Bonavo {
namespace Internal {

// The one copy of the plugin that may work in this process. Two files of the
// library loaded side by side (an old version and a new one) are two copies
// with a plugin object each; only the copy that holds the mark touches the
// roster, the log or the user. The mark lives in the process's memory and
// nowhere else, and goes when its copy lets go of it or is destroyed.
class CopyMark
{
public:
    explicit CopyMark(const void *copy);
    ~CopyMark();

    bool heldByAnother() const;
    // Only when no other copy holds it.
    void take();
    void release();

private:
    Q_DISABLE_COPY(CopyMark)

    const qulonglong m_identity;
    // Where this copy put its mark, if it holds it: a copy released at
    // library unload looks up nothing, since at the process's exit Qt's own
    // objects may be gone.
    QPointer<QObject> m_home;
};

// The wishes sent in this process, by whichever copy sent them, kept where
// the mark is kept and as long as the process lives: a copy loaded after
// another was unloaded sends none of that one's wishes again. Nothing of it
// is stored anywhere else.
class SentWishes
{
public:
    bool contains(const QString &key) const;
    void insert(const QString &key);
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_COPYMARK_H
