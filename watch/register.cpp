#include "bonavoplugin.h"

#include "log.h"

using namespace Bonavo::Internal;

bool BonavoPlugin::checkBdb(QString name, const QString &key)
{
    writeLog("Checking if contact is in db ....\n");
    // A busy birthday day fills the register, and every birthday field of
    // every tick is looked up in it. A contact the host renamed after its
    // turn is still in it by its key; an empty key is looked up by name only.
    if (bdbIndex.contains(name) || (!key.isEmpty() && bdbKeys.contains(key))) {
        writeLog("Contact is in DB - theres no need to notify user, already notified \n");
        return false;
    }
    writeLog("Theres no such Contact in DB, user will be notified according to selected options \n");
    return true;
}

void BonavoPlugin::addToBdb(const QString &name, const QString &key)
{
    bdb.append(name);
    bdbIndex.insert(name);
    if (!key.isEmpty())
        bdbKeys.insert(key);
}

void BonavoPlugin::ClearBDB()
{
    writeLog("ClearBDB()\n");
    if (bdb.isEmpty())
        return;
    writeLog("DB not empty - clearing ...\n");
    bdb = QList<QString>();
    bdbIndex.clear();
    bdbKeys.clear();
}
