// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef HEAPCOUNT_H
#define HEAPCOUNT_H

// The program's heap in use, as malloc and its kin see it. The program that
// links heapcount.cpp takes the place of the C library's allocation
// functions for the whole process, the plugin and Qt included; counting
// costs nothing until it is started.
namespace Bench {
namespace Heap {

// Starts from zero: bytes handed out since minus bytes given back since
// (which may be blocks from before, so the figure can go below zero).
void start();
void stop();

long long live();
// The highest live() since start().
long long peak();

} // namespace Heap
} // namespace Bench

#endif // HEAPCOUNT_H
