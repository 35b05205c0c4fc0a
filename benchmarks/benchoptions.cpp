// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "benchoptions.h"

#include <cstring>

namespace Bench {

namespace {
// argv[argc] is the null pointer; it moves down with the rest.
void remove(int &argc, char **argv, int at, int count)
{
    // The bound takes in slot argc itself: with argc 5, at 1 and count 2, slots 3, 4 and 5 move to
    // 1, 2 and 3.
    for (int j = at; j + count <= argc; ++j)
        argv[j] = argv[j + count];
    argc -= count;
}
} // namespace

bool takeFlag(int &argc, char **argv, const char *flag)
{
    // Only the first match goes; a repeated flag stays in argv.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            remove(argc, argv, i, 1);
            return true;
        }
    }
    return false;
}

QString takeOption(int &argc, char **argv, const char *option)
{
    // An option standing last has no value, so it is neither matched nor removed.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            const QString value = QString::fromLocal8Bit(argv[i + 1]);
            remove(argc, argv, i, 2);
            return value;
        }
    }
    return QString();
}

QStringList takePositional(int &argc, char **argv)
{
    QStringList taken;
    // No step after a removal: the next argument has already moved into slot i.
    for (int i = 1; i < argc;) {
        // The value of an option still in argv would count as positional, so options are taken
        // first.
        if (std::strncmp(argv[i], "--", 2) == 0) {
            ++i;
            continue;
        }
        taken << QString::fromLocal8Bit(argv[i]);
        remove(argc, argv, i, 1);
    }
    return taken;
}

} // namespace Bench
