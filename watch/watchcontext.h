// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_WATCHCONTEXT_H
#define BONAVO_WATCHCONTEXT_H

#include <kelvofield.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class QTextCodec;

namespace Bonavo {
namespace Internal {

// What the watch takes from the plugin around it and from the process: the
// date, the user's settings, the diagnostic log, the decoding of its Polish
// texts and the record of the wishes sent. The plugin shell keeps the
// settings page, the log and the codec; the watch asks for them here and
// knows nothing more of the shell, so that a test can answer for it.
class WatchContext
{
public:
    // The settings the watch reads, as the settings page offers them.
    enum Setting { Groups, Marks, AutoSend, Wish, MinAge };

    // The date as the messenger's clock tells it now; the watch asks once a
    // tick.
    virtual QDate today() = 0;
    // The setting as the messenger holds it now: read afresh at every use,
    // so that a change takes effect at the next contact. A host call.
    virtual KelvoField setting(Setting which) = 0;
    // One whole line for the diagnostic log: a literal ending in "\n".
    virtual void writeLog(const char *line) = 0;
    // The Windows-1250 codec, looked up afresh: once for the contact a tick
    // hands on, once per clean-up of the marks. Null in a Qt without it;
    // fromCp1250() then decodes all the same.
    virtual QTextCodec *cp1250() = 0;
    // A text of Windows-1250 bytes as the user sees it, through the codec
    // as the caller looked it up.
    virtual QString fromCp1250(QTextCodec *codec, const char *text) = 0;
    // Every wish sent in this process, by date, account id and contact id
    // (a contact without an id by its name): a clock put back brings no
    // date's wish twice, an account object the
    // messenger makes anew keeps its id, and another copy of the library
    // sees the wishes this one sent.
    virtual bool wishSent(const QString &key) = 0;
    virtual void recordWish(const QString &key) = 0;

protected:
    WatchContext() {}
    virtual ~WatchContext() {}

private:
    Q_DISABLE_COPY(WatchContext)
};

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_WATCHCONTEXT_H
