#!/usr/bin/env bash
# Builds the plugin and the simulator, then runs the bundled example world.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kelvo-sim bonavo
mkdir -p build/example
build/bin/kelvo-sim --workdir build/example examples/birthdays.json
