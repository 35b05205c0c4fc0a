#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Every file git tracks says its licence, as the REUSE convention has it:
# an SPDX licence line among its first five (sources, scripts, CMake
# files, lists with comments), or, for a file that cannot carry one (data,
# the fuzzer's inputs, Markdown, the screenshot), a path of REUSE.toml that
# covers it. Each licence named must have its text in LICENSES/. Last line:
# "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run licence-check
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log" git; then
    give_up "licence check: packages not installed ($log)"
fi

# REUSE.toml's paths as patterns for [[ =~ ]]: "*" within a folder, "**"
# across folders, as REUSE reads them.
patterns=()
while IFS= read -r glob; do
    # sed's own expressions, not the shell's.
    # shellcheck disable=SC2016
    pattern=$(sed -e 's/[.+^$()|{}\\]/\\&/g' -e 's/\*\*/\x01/g' -e 's/\*/[^\/]*/g' -e 's/\x01/.*/g' <<<"$glob")
    patterns+=("^${pattern}\$")
done < <(sed -nE '/^path *=/ { s/^path *= *//; s/[][]//g; s/, */\n/g; p }' REUSE.toml | tr -d '"' | sed '/^$/d')

# The licences REUSE.toml and the files name, each with its text.
licences=$(sed -nE 's/^SPDX-License-Identifier *= *"([^"]+)".*/\1/p' REUSE.toml)

echo "Checking that every tracked file says its licence"
good=0
bad=()
while IFS= read -r file; do
    # The licences' texts and REUSE.toml itself are what the others point at.
    if [[ $file == LICENSES/* || $file == REUSE.toml ]]; then
        good=$((good + 1))
        continue
    fi
    covered=0
    for pattern in "${patterns[@]}"; do
        if [[ $file =~ $pattern ]]; then
            covered=1
            break
        fi
    done
    if [ "$covered" -eq 0 ]; then
        found=$(head -n 5 "$file" | sed -nE 's/.*SPDX-License-Identifier: ([A-Za-z0-9.+-]+).*/\1/p' | head -n 1)
        if [ -z "$found" ]; then
            bad+=("$file: no SPDX-License-Identifier in its first lines, and no path of REUSE.toml covers it")
            continue
        fi
        licences+=$'\n'$found
    fi
    good=$((good + 1))
done < <(git ls-files)

while IFS= read -r licence; do
    [ -z "$licence" ] || [ -f "LICENSES/$licence.txt" ] || bad+=("LICENSES/$licence.txt: the text of $licence, which a file names, is missing")
done < <(sort -u <<<"$licences")

for line in "${bad[@]}"; do
    echo "FAILED: $line" >&2
done
add_result "licence check: $good tracked files say their licence" "$good" 0
[ ${#bad[@]} -eq 0 ] || add_result "licence check: ${#bad[@]} problem(s) above" 0 "${#bad[@]}"
summary
exit "$(run_status)"
