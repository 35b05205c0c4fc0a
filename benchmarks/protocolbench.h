// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef PROTOCOLBENCH_H
#define PROTOCOLBENCH_H

#include <QtCore/QList>

// Protocols the messenger loads one after another while the plugin runs:
// each is registered and announced with the core's "protocol_loaded", and
// the plugin connects to its "account_logged_in". Every announcement is an
// emission over all connections made so far, so this is where a host whose
// emissions cost in proportion to them would show a square.
namespace Bench {

void registerProtocolBenchmarks(const QList<int> &counts);

// The time of the largest count against the smallest, at most twice as much
// more as the counts; false when that target was missed.
bool reportProtocolFigures(bool judgeTargets);

} // namespace Bench

#endif // PROTOCOLBENCH_H
