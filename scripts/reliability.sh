#!/bin/bash
# The reliability jobs, for CI after the plain suite: the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (any report fails it),
# then the whole-world fuzzer for a bounded time (any finding fails it).
#
#   scripts/reliability.sh          # sanitized suite, fuzzer for 60 s
#   FUZZ_SECONDS=600 scripts/reliability.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DBONAVO_SANITIZE=ON
cmake --build "$root/build-sanitize" -j "$jobs"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
