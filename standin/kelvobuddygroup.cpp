/*
 * Makes an empty group handle or one sharing the given entry.
 */
#include <kelvobuddygroup.h>

KelvoBuddyGroup::KelvoBuddyGroup() {}
KelvoBuddyGroup::KelvoBuddyGroup(KelvoBuddyData *data) : KelvoBuddy(data) {}
