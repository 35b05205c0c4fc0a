#!/usr/bin/env bash
# Builds the plugin and the simulator, then runs the bundled example world.
# The terminal gets a line per step, then the story; what the steps print
# (apt, cmake, the compiler) goes to build/logs/run-example.log.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

log=$(new_log run-example)
echo "Set-up output goes to $log"
scripts/deps.sh --log "$log"
step "$log" "Configuring build/ (cmake)" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "$log" "Building kelvo-sim and the plugin (build/bin/kelvo-sim, build/lib/libbonavo.so)" \
    cmake --build build --target kelvo-sim bonavo -j "$jobs"
mkdir -p build/runs/example
echo "Running: build/bin/kelvo-sim --workdir build/runs/example examples/birthdays.json"
echo
exec build/bin/kelvo-sim --workdir build/runs/example examples/birthdays.json
