#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# The shell scripts checked with Debian's shellcheck, installed where
# missing: scripts/*.sh, .ci/run, the scripts CMake makes from
# cmake/*.sh.in and the toolchain's cmake/toolchains/msvc/*.sh, checked as
# bash (the toolchain's are sh, which bash reads alike). What shellcheck finds in a script is shown
# under its name; the last line counts the scripts, "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run shellcheck
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log" shellcheck; then
    give_up "shellcheck: not installed ($log)"
fi

echo "Checking the shell scripts with shellcheck"
clean=0
for script in scripts/*.sh .ci/run cmake/*.sh.in cmake/toolchains/msvc/*.sh; do
    # -x follows what a script sources, as it runs from the top directory.
    if shellcheck -x --shell=bash "$script" >>"$log" 2>&1; then
        clean=$((clean + 1))
    else
        echo "FAILED: shellcheck on $script:" >&2
        shellcheck -x --shell=bash "$script" 2>&1 | head -n 60 | sed 's/^/  | /' >&2 || true
        add_result "shellcheck: $script has findings ($log)" 0 1
    fi
done
add_result "shellcheck: $clean scripts clean" "$clean" 0
summary
exit "$(run_status)"
