#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Builds the whole-world fuzzer with clang (libFuzzer, ASan, UBSan; the
# presets "fuzz") and runs it for a bounded time; any finding fails the run
# and leaves its input as build-fuzz/findings/crash-* (or leak-*,
# timeout-*); FUZZ_BUILD_DIR names another folder than build-fuzz/.
#
#   scripts/fuzz.sh            # 60 seconds
#   scripts/fuzz.sh 3600       # an hour
#   FUZZ_JOBS=8 scripts/fuzz.sh 3600   # an hour on 8 processes
set -euo pipefail

seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# The run below starts in the build folder: a relative name is made whole.
mkdir -p "$build"
build=$(cd "$build" && pwd)

"$root/scripts/deps.sh" clang libclang-rt-14-dev llvm-14

configure=(cmake --preset fuzz)
build_fuzzer=(cmake --build --preset fuzz)
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
    # The build presets know only the configure preset's folder.
    configure+=(-B "$build")
    build_fuzzer=(cmake --build "$build" --target fuzz_world)
fi
# The presets are read from the top directory.
cd "$root" || exit 1
"${configure[@]}" >/dev/null
"${build_fuzzer[@]}" -j "${BONAVO_JOBS:-$(nproc)}"

# The seeds stay as they are in the repository; what the fuzzer learns goes
# into a working corpus in the build folder.
mkdir -p "$build/corpus" "$build/findings"
# The sanitizers' options and the symbolizer as the build found them, the
# same that every sanitized test runs with.
# shellcheck source=/dev/null
. "$build/sanitizer-env.sh"
cd "$build" || exit 1
# Leaks are looked for once, at exit, where every earlier life of the library
# has to have given back what it took; looking after each input as well would
# cost most of the run.
status=0
"$build/bin/fuzz_world" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -detect_leaks=0 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
    -artifact_prefix="$build/findings/" "$build/corpus" "$root/fuzz/corpus" || status=$?
exit "$status"
