#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Every C++ source and header git tracks, checked against .clang-format with
# Debian's clang-format, installed where missing. A file whose layout differs
# is named with clang-format's first findings for it; the last line counts
# the files, "N passed, M failed". `git ls-files '*.cpp' '*.h' | xargs
# clang-format -i` lays them out as the check wants.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run format-check
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log" clang-format git; then
    give_up "format check: clang-format not installed ($log)"
fi

echo "Checking the layout of the C++ sources with $(clang-format --version | head -n 1)"
clean=0
while IFS= read -r -d '' source; do
    if clang-format --dry-run --Werror "$source" >>"$log" 2>&1; then
        clean=$((clean + 1))
    else
        echo "FAILED: $source is not laid out as .clang-format says:" >&2
        clang-format --dry-run "$source" 2>&1 | head -n 20 | sed 's/^/  | /' >&2 || true
        add_result "format check: $source differs ($log)" 0 1
    fi
done < <(git ls-files -z '*.cpp' '*.h')
add_result "format check: $clean C++ files laid out as .clang-format says" "$clean" 0
summary
exit "$(run_status)"
