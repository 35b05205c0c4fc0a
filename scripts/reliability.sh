#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# The reliability jobs, for CI after the plain suite: the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (any report fails it),
# then the whole-world fuzzer for a bounded time (any finding fails it).
# A summary as scripts/run-tests.sh gives; the logs go to
# build/logs/reliability-DATE-TIME/.
#
#   scripts/reliability.sh          # sanitized suite, fuzzer for 60 s
#   FUZZ_SECONDS=600 scripts/reliability.sh
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run reliability
echo "This run's logs go to $logs/"
run_stage suite_stage "sanitized suite" sanitized sanitize
run_stage fuzz_stage "${FUZZ_SECONDS:-60}"
summary
exit "$(run_status)"
