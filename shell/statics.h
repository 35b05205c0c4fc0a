#ifndef BONAVO_STATICS_H
#define BONAVO_STATICS_H

#include <kelvobuddygroup.h>

namespace Bonavo {
namespace Internal {

// The special roster groups, assigned by loadPlugin() when the user asked
// for them; until then they are not valid and no entry goes into them.
extern KelvoBuddyGroup group14;
extern KelvoBuddyGroup group7;
extern KelvoBuddyGroup groupToday;

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_STATICS_H
