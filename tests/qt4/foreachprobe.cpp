// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// Whether the Qt 4 built against has a sound Q_FOREACH. Qt 4's form for
// GCC ends its inner loop with a break inside a statement expression, which
// GCC 9 and later take as leaving the outer loop too: the body then runs for
// the first item only. The project uses no foreach, but code built against
// such a Qt with it would fail without a word, so a Qt whose qglobal.h has
// that fault is one to mend before anything is built against it.
#include <QtCore/QList>
#include <QtCore/qglobal.h>

#include <cstdio>

int main()
{
    QList<int> items;
    items << 1 << 2 << 3;
    int visited = 0;
    int sum = 0;
    Q_FOREACH (int item, items) {
        ++visited;
        sum += item;
    }
    if (visited != 3 || sum != 6) {
        std::fprintf(stderr,
                     "Q_FOREACH of the Qt 4 at %s visited %d of 3 items: its qglobal.h has the fault of Qt 4's "
                     "foreach under GCC 9 and later (see docs/qt4.md)\n",
                     BONAVO_QT4_HEADERS, visited);
        return 1;
    }
    std::printf("Q_FOREACH visits every item\n");
    return 0;
}
