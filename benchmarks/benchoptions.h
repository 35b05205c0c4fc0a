// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef BENCHOPTIONS_H
#define BENCHOPTIONS_H

#include <QtCore/QString>
#include <QtCore/QStringList>

// The bench programs' own command-line arguments, taken out of argc and argv
// so that what is left goes to Google Benchmark.
namespace Bench {

// True when the flag was there.
bool takeFlag(int &argc, char **argv, const char *flag);

// The value after the option ("--sim PATH"); empty when it was not there.
QString takeOption(int &argc, char **argv, const char *option);

// Every argument that is not an option ("--..."), in order.
QStringList takePositional(int &argc, char **argv);

} // namespace Bench

#endif // BENCHOPTIONS_H
