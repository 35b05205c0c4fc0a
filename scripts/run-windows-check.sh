#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# The log's own-file check as Windows runs it: installs Debian's MinGW-w64
# cross compiler and Wine (64-bit) where missing, cross-compiles
# shell/ownfile.cpp and shell/ownfile_win.cpp with their test
# tests/shell/tst_ownfile.cpp (no Qt), lays out from the Linux side what a
# Windows program under Wine cannot make (symbolic links, a named pipe), and
# runs the test under Wine in a Wine prefix of its own. Everything lands in
# build-windows-check/; the test's output in
# build/logs/windows-check-DATE-TIME/windows-check-test.log. Last line:
# "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

dir=build-windows-check
start_run windows-check
test_log=$logs/windows-check-test.log
: >"$test_log"
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log" g++-mingw-w64-x86-64-win32 wine64; then
    give_up "Windows own-file check: packages not installed ($log)"
fi

cross=x86_64-w64-mingw32-g++-win32
wine=/usr/lib/wine/wine64
version=$(project_version)
flags=(-Wall -Wextra -Werror -O2 -Ishell "-DBONAVO_PROJECT_VERSION=\"$version\"")
# Run through step; shellcheck takes its body for unreachable.
# shellcheck disable=SC2317
build() {
    rm -rf "${dir:?}/bin" && mkdir -p "$dir/bin"
    # The unit as the plugin compiles it; the test may use C++11. Linked
    # statically, so that Wine needs no DLL of MinGW's.
    local unit
    for unit in ownfile ownfile_win; do
        "$cross" -std=c++98 "${flags[@]}" -c "shell/$unit.cpp" -o "$dir/bin/$unit.o"
    done
    "$cross" -std=c++11 "${flags[@]}" -municode -static tests/shell/tst_ownfile.cpp \
        "$dir/bin/ownfile.o" "$dir/bin/ownfile_win.o" \
        -o "$dir/bin/tst_ownfile.exe"
}
if ! step "$log" "Cross-compiling the own-file check for Windows (x86_64) in $dir/" build; then
    give_up "Windows own-file check: not built ($log)"
fi

# The rows that tst_ownfile finds ready, made from the Linux side.
rows=$PWD/$dir/rows
run_check() {
    export WINEPREFIX=$PWD/$dir/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # A hang is a failure too: the bound only catches one.
    local status=0
    timeout 300 "$wine" "$dir/bin/tst_ownfile.exe" "Z:$rows" >"$test_log" 2>&1 || status=$?
    /usr/lib/wine/wineserver -w || true
    return "$status"
}
if ! step "$log" "Laying out the Linux side's rows in $rows/" scripts/lay-out-ownfile-rows.sh "$rows" "$version"; then
    give_up "Windows own-file check: rows not laid out ($log)"
fi

echo "Running the own-file check under Wine"
status=0
run_check || status=$?
counts=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped\r?$/\1 \2 \3/p' "$test_log" | tail -n 1)
if [ -z "$counts" ]; then
    echo "FAILED: the own-file check did not run (exit status $status)" >&2
    show_tail "$test_log"
    give_up "Windows own-file check: did not run ($test_log)"
fi
read -r passed failed skipped <<<"$counts"
# Every row is laid out here: a skipped one is a fault of this script.
failed=$((failed + skipped))
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
    echo "FAILED: the own-file check under Wine:" >&2
    grep -vE '^PASS ' "$test_log" | head -n 50 | sed 's/^/  | /' >&2 || true
    [ "$failed" -ne 0 ] || failed=1
fi
add_result "Windows own-file check under Wine: $passed/$((passed + failed)) rows passed ($test_log)" "$passed" "$failed"
summary
exit "$(run_status)"
