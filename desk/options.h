#ifndef KELVODESK_OPTIONS_H
#define KELVODESK_OPTIONS_H

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace KelvoDesk {

// What the command line asks of kelvo-desk.
struct Options
{
    bool help = false;
    bool live = false;
    QString plugin;  // absolute
    QString workdir; // empty: stay in the current directory
    QString world;   // as given: it is read before the current directory moves
};

// Reads arguments (the program's name first). False with *error set, one
// line, for a command line that cannot run.
bool parseOptions(const QStringList &arguments, const QString &defaultPlugin, Options *options,
                  QString *error);

QString helpText(const QString &defaultPlugin);
QString usageLine();

} // namespace KelvoDesk

#endif // KELVODESK_OPTIONS_H
