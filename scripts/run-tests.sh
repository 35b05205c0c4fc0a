#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Builds everything from nothing and runs every test: the suite as built for
# users (with a smoke run of the benchmarks), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzer for a
# bounded time. A line per step, the output of whatever failed, then a
# summary whose last line is the whole run's count, "N passed, M failed".
# Build output, the tests' output and the fuzzer's statistics go to a folder
# of the run's own, build/logs/run-tests-DATE-TIME/. Exits 1 when anything
# failed.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run run-tests
echo "Set-up output goes to $log; this run's other logs beside it"
if ! scripts/deps.sh --log "$log" libbenchmark-dev tzdata clang libclang-rt-14-dev llvm-14 zip git; then
    give_up "set-up: packages not installed ($log)"
fi

run_stage suite_stage "plain suite" plain plain linux
run_stage suite_stage "sanitized suite" sanitized sanitize
run_stage fuzz_stage "${FUZZ_SECONDS:-60}"
summary
exit "$(run_status)"
