#ifndef BONAVO_BIRTHDAYDATE_H
#define BONAVO_BIRTHDAYDATE_H

#include <QtCore/QDate>

namespace Bonavo {
namespace Internal {

// The contact's next birthday as seen on `today`: this year's if it is today
// or later, else next year's. Someone born on 29 February has it on 28
// February in a year without that day.
QDate nextBirthday(const QDate &birth, const QDate &today);

} // namespace Internal
} // namespace Bonavo

#endif // BONAVO_BIRTHDAYDATE_H
