#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Builds the plugin and the simulator (the presets "plain", in build/), then
# runs the bundled example world. The terminal gets a line per step, then
# the story, then where the plugin's own log of the run lies; what the steps
# print (apt, cmake, the compiler) goes to the run's log,
# build/logs/run-example-DATE-TIME/run-example.log, which keeps a copy of
# the plugin's log beside it.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run run-example
echo "Set-up output goes to $log"
scripts/deps.sh --log "$log"
step "$log" "Configuring build/ (cmake --preset plain)" cmake --preset plain
step "$log" "Building kelvo-sim and the plugin (build/bin/kelvo-sim, build/lib/libbonavo.so)" \
    cmake --build --preset plain --target kelvo-sim bonavo -j "$jobs"
workdir=build/runs/example
mkdir -p "$workdir"
echo "Running: build/bin/kelvo-sim --workdir $workdir examples/birthdays.json"
echo
status=0
build/bin/kelvo-sim --workdir "$workdir" examples/birthdays.json || status=$?
# The plugin writes its log in the folder it runs in, and empties it at its
# next load: the run's log folder keeps this one. A log older than the
# run's own is an earlier run's.
plugin_log=$workdir/bvp_log.txt
echo
if [ -f "$plugin_log" ] && [ "$plugin_log" -nt "$log" ]; then
    cp "$plugin_log" "$logs/"
    echo "The plugin's own log of this run: $plugin_log (a copy kept in $logs/)"
else
    echo "The plugin wrote no log of its own in $workdir/ this time"
fi
exit "$status"
