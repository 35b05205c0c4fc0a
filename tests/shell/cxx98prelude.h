// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BONAVO_CXX98PRELUDE_H
#define BONAVO_CXX98PRELUDE_H

// Included ahead of every file the C++98 check compiles against Qt 5: the
// copy blocked as Qt 4 blocks it, by declarations that are never defined,
// rather than by C++11's deleted functions.
#include <QtCore/qglobal.h>

#undef Q_DISABLE_COPY
#define Q_DISABLE_COPY(Class)                                                                                          \
    Class(const Class &);                                                                                              \
    Class &operator=(const Class &);

#endif // BONAVO_CXX98PRELUDE_H
