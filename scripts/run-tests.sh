#!/usr/bin/env bash
# Builds everything from nothing and runs every test: the suite as built for
# users, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzzer for a bounded time and a smoke run of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh libbenchmark-dev clang libclang-rt-14-dev
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitized build and test, then the fuzzer"
scripts/reliability.sh
