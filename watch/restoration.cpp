#include "bonavoplugin.h"

#include "log.h"
#include "texts.h"

#include <kelvoaccountmanager.h>
#include <kelvobuddycustom.h>
#include <kelvoroster.h>

#include <QtCore/QTextCodec>

using namespace Bonavo::Internal;

void BonavoPlugin::Clear_grupy()
{
    writeLog("Clear_grupy()\n");
    KelvoRoster *roster = KelvoRoster::getInstance();
    const QList<KelvoBuddyCustom> entries = roster->getCustomBuddiesByOwner(getPluginId());
    for (int i = 0; i < entries.size(); ++i) {
        writeLog("KBC loop by owner \n");
        roster->removeCustom(KelvoBuddyCustom(entries.at(i)));
    }
}

void BonavoPlugin::ClearMarks()
{
    writeLog("Clearing all changes made by plugin.... \n");
    KelvoRoster *roster = KelvoRoster::getInstance();
    KelvoAccountManager *accounts = KelvoAccountManager::getInstance();
    writeLog("Kelvo Roster Kelvo Account Manager..\n");
    QTextCodec *codec = QTextCodec::codecForName(codecName);

    // Tested in this order; a name may carry more than one kind (one left on
    // an account that was logged out at a reset, say), and every kind found
    // comes off in this one pass.
    const struct { QString text; const char *found; } marks[] = {
        { QString(mark14), "Found bdy14 modification .. clearing ...\n" },
        { QString(mark7), "Found bdy7 modofication.. clearing ... \n" },
        { codec->toUnicode(Cp1250::todayMark), "Found bdy0 modification.. clearing ... \n" },
    };

    const QList<KelvoAccountConnection *> logged = accounts->getLoggedInAccounts();
    for (int a = 0; a < logged.size(); ++a) {
        writeLog("KAM loop.\n");
        const QList<KelvoBuddy> entries = roster->getBuddiesForAccount(logged.at(a));
        for (int e = 0; e < entries.size(); ++e) {
            const KelvoBuddy &entry = entries.at(e);
            writeLog("KB loop \n");
            // Taking a mark out can close up another from the text around it
            // (" * urodziny za 1", a mark, "4 dni"), so the name is gone over
            // again for as long as that makes it shorter; a host that keeps
            // the name ends it.
            int length;
            do {
                length = entry.getDisplay().size();
                for (unsigned m = 0; m < sizeof marks / sizeof marks[0]; ++m) {
                    if (!entry.getDisplay().contains(marks[m].text, Qt::CaseInsensitive))
                        continue;
                    writeLog(marks[m].found);
                    QString name = entry.getDisplay();
                    name.remove(marks[m].text, Qt::CaseInsensitive);
                    roster->renameBuddy(entry, name);
                    writeLog("Cleared.\n");
                }
            } while (entry.getDisplay().size() < length);
        }
    }
}
