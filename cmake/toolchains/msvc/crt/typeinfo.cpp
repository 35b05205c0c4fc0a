// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// type_info's compare, which libc++'s headers call for typeid(a) ==
// typeid(b) (std::function's target) and leave to libc++'s library, as
// libc++'s own does it: two descriptors of one type are one object or carry
// the same decorated name (past its leading '.').
#include <cstring>
#include <typeinfo>

int std::type_info::__compare(const type_info &other) const noexcept
{
    if (&__data == &other.__data)
        return 0;
    return std::strcmp(&__data.__decorated_name[1], &other.__data.__decorated_name[1]);
}
