# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by the set-up commands, from the repository's top directory: each
# step is one line on the terminal, its own output goes to a log file of the
# run's under build/logs/, and a step that fails shows the end of its log.
# The builds are the presets of CMakePresets.json.

logs=build/logs
jobs=${BONAVO_JOBS:-$(nproc)}

# The project's version, from the project() line of the top CMakeLists.txt.
project_version() {
    sed -nE 's/^project\([A-Za-z_]+ VERSION ([0-9.]+).*/\1/p' CMakeLists.txt
}

# start_run NAME: a folder for this run's logs, build/logs/NAME-DATE-TIME/
# (with -2, -3, ... for a second run in the same second), so that running a
# command again keeps the logs of the runs before. Sets logs to the folder
# and log to the run's own log in it, NAME.log, where the steps' output goes.
start_run() {
    local stamp dir n=1
    stamp=$(date +%Y%m%d-%H%M%S)
    dir=build/logs/$1-$stamp
    while [ -e "$dir" ]; do
        n=$((n + 1))
        dir=build/logs/$1-$stamp-$n
    done
    mkdir -p "$dir"
    logs=$dir
    log=$dir/$1.log
    : >"$log"
}

# preset_dir PRESET: the build folder of a configure preset, relative to the
# top directory, as CMake reads it from CMakePresets.json.
preset_dir() {
    cmake -DPRESET="$1" -P cmake/presetdir.cmake
}

# show_tail LOG [LINES]: the end of a log, indented, on standard error.
show_tail() {
    echo "  last lines of $1:" >&2
    tail -n "${2:-30}" "$1" | sed 's/^/  | /' >&2 || true
}

# step LOG WHAT COMMAND...: says what is done, runs COMMAND with its output
# appended to LOG; on failure shows the end of LOG and returns its status.
step() {
    local log=$1 what=$2 status=0
    shift 2
    echo "$what"
    "$@" >>"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED: $what (exit status $status)" >&2
        show_tail "$log"
    fi
    return "$status"
}

# What the test stages found, for the summary.
summary_lines=()
passed_total=0
failed_total=0

add_result() {
    summary_lines+=("$1")
    passed_total=$((passed_total + $2))
    failed_total=$((failed_total + $3))
}

# configure_and_build PRESET: configures and builds with the configure and
# build presets of that name.
configure_and_build() {
    cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"
}

# The output of every test that did not pass, from a log of
# `ctest --output-on-failure`, without the lines of the checks that passed.
show_ctest_failures() {
    awk '
        /^ *Start +[0-9]+: /          { show = 0; next }
        /^ *[0-9]+\/[0-9]+ Test +#/   { show = ($0 !~ / Passed /) }
        /^[0-9]+% tests passed/       { show = 0 }
        /^The following tests FAILED/ { show = 1 }
        show && !/^PASS   : /         { print }
    ' "$1" | head -n 200 | sed 's/^/  | /' >&2 || true
    echo "  (the whole output: $1)" >&2
}

# ctest_counts JUNIT: "FAILED TOTAL" from CTest's JUnit output
# (--output-junit), or nothing where the file holds no run. A test fails
# when it failed, or did not run for another reason than its own skip
# (SKIP_REGULAR_EXPRESSION), such as a program that is not there.
ctest_counts() {
    [ -f "$1" ] || return 0
    awk '
        /<testcase name="/                 { total++; open = 1; bad = 0 }
        open && /status="fail"/            { bad = 1 }
        open && /<skipped message="/ && !/message="SKIP_REGULAR_EXPRESSION_MATCHED"/ { bad = 1 }
        open && /<\/testcase>/            { failed += bad; open = 0 }
        END { if (total > 0) print failed + 0, total }' "$1"
}

# declared_tests PLATFORM: the tests tests/programs.txt declares for
# PLATFORM, "NAME KIND" a line (a family's NAME ends in *).
declared_tests() {
    awk -v platform="$1" '
        /^[^#]/ && NF >= 3 {
            n = split($3, platforms, ",")
            for (i = 1; i <= n; i++)
                if (platforms[i] == platform)
                    print $1, $2
        }' tests/programs.txt
}

# junit_functions JUNIT: "NAME PASSED" for each test of a ctest JUnit file:
# how many of its QtTest functions passed (initTestCase and cleanupTestCase
# not counted; a data row counts as one). Needs the whole output in the
# file (ctest --test-output-size-passed).
junit_functions() {
    awk '
        match($0, /<testcase name="[^"]*"/) {
            name = substr($0, RSTART + 16, RLENGTH - 17)
            passed[name] += 0
        }
        /^PASS   : [^ ]+::[A-Za-z_0-9]+\(/ && name != "" {
            if ($0 !~ /::(initTestCase|cleanupTestCase)\(/)
                passed[name]++
        }
        /<\/testcase>/ { name = "" }
        END { for (n in passed) print n, passed[n] }' "$1"
}

# undeclared_runs PLATFORM JUNIT: a line for each test declared for
# PLATFORM that is missing from the run in JUNIT, and for each QtTest
# program there none of whose test functions passed. Nothing when the run
# is what the list declares.
undeclared_runs() {
    local platform=$1 junit=$2 name kind count
    declare -A ran=()
    while read -r name count; do
        ran[$name]=$count
    done < <(junit_functions "$junit")
    while read -r name kind; do
        if [[ $name == *'*' ]]; then
            local prefix=${name%\*} found=0 test
            for test in "${!ran[@]}"; do
                [[ $test != "$prefix"* ]] || found=1
            done
            [ "$found" -eq 1 ] || echo "no test of the family $name, declared for $platform in tests/programs.txt, ran"
        elif [ -z "${ran[$name]+set}" ]; then
            echo "$name, declared for $platform in tests/programs.txt, did not run"
        elif [ "$kind" = qtest ] && [ "${ran[$name]}" -eq 0 ]; then
            echo "$name ran with no test function passing"
        fi
    done < <(declared_tests "$platform")
}

# run_is_declared PLATFORM JUNIT WHAT: whether the run in JUNIT is what
# tests/programs.txt declares for PLATFORM; where it is not, says so of
# WHAT ("the plain suite"), with what is missing, on standard error.
run_is_declared() {
    local missing line
    missing=$(undeclared_runs "$1" "$2")
    [ -n "$missing" ] || return 0
    echo "FAILED: $3 is not what tests/programs.txt declares for $1:" >&2
    while IFS= read -r line; do
        echo "  | $line" >&2
    done <<<"$missing"
    return 1
}

# suite_stage LABEL NAME PRESET [PLATFORM]: builds with the presets PRESET
# and runs their tests; with PLATFORM, the run must be the one
# tests/programs.txt declares for it (see undeclared_runs).
suite_stage() {
    local label=$1 name=$2 preset=$3 platform=${4:-} dir
    dir=$(preset_dir "$preset")
    local build_log=$logs/$name-build.log tests_log=$logs/$name-tests.log status=0 counts
    local started=$SECONDS built ran
    mkdir -p "$logs"
    : >"$build_log"
    if ! step "$build_log" "Building the $label in $dir/ (preset $preset)" configure_and_build "$preset"; then
        add_result "$label: not built ($build_log)" 0 1
        return 0
    fi
    built=$((SECONDS - started))
    echo "Running the $label"
    local junit=$PWD/$logs/$name-tests.xml
    rm -f "$junit"
    ctest --preset "$preset" -j "$jobs" --output-junit "$junit" \
        --test-output-size-passed 4000000 --test-output-size-failed 4000000 >"$tests_log" 2>&1 || status=$?
    ran=$((SECONDS - started - built))
    counts=$(ctest_counts "$junit")
    if [ -z "$counts" ]; then
        echo "FAILED: the $label did not run" >&2
        show_tail "$tests_log"
        add_result "$label: did not run ($tests_log)" 0 1
        return 0
    fi
    local failed=${counts% *} total=${counts#* }
    if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
        echo "FAILED: $failed of $total tests in the $label:" >&2
        show_ctest_failures "$tests_log"
        [ "$failed" -ne 0 ] || failed=1
    fi
    if [ -n "$platform" ] && ! run_is_declared "$platform" "$junit" "the $label"; then
        failed=$((failed + 1))
        total=$((total + 1))
    fi
    add_result "$label: $((total - failed))/$total passed, built in $built s, run in $ran s ($build_log, $tests_log)" \
        $((total - failed)) "$failed"
}

# fuzz_stage SECONDS: builds and runs the fuzzer (scripts/fuzz.sh).
fuzz_stage() {
    local seconds=$1 log=$logs/fuzz.log fuzz_build=${FUZZ_BUILD_DIR:-$(preset_dir fuzz)} status=0 started=$SECONDS
    local findings=$fuzz_build/findings
    mkdir -p "$logs" "$findings"
    local stamp
    stamp=$(mktemp "$logs/.fuzz-start.XXXXXX")
    echo "Building the fuzzer in $fuzz_build/ and running it for $seconds s"
    BONAVO_JOBS=$jobs scripts/fuzz.sh "$seconds" >"$log" 2>&1 || status=$?

    local runs found done_line
    runs=$(awk '/^stat::number_of_executed_units:/ { n += $NF; seen = 1 } END { if (seen) print n }' "$log")
    found=$(find "$findings" -type f -newer "$stamp" | sort)
    rm -f "$stamp"
    done_line=$(sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\2 s/p' "$log" | tail -n 1)
    local count=0
    [ -z "$found" ] || count=$(echo "$found" | wc -l)

    if [ "$status" -eq 0 ]; then
        add_result "fuzzer: ${done_line:-$seconds s}, ${runs:-0} runs, 0 findings, built and run in $((SECONDS - started)) s ($log)" 1 0
        return 0
    fi
    if [ -z "$runs" ]; then
        echo "FAILED: the fuzzer did not run" >&2
        show_tail "$log"
        add_result "fuzzer: did not run ($log)" 0 1
        return 0
    fi
    echo "FAILED: the fuzzer's report:" >&2
    # From the first sanitizer or libFuzzer report on, where the finding is told.
    local first
    first=$(grep -nE '==[0-9]+==(ERROR|WARNING)|runtime error:|ERROR: libFuzzer' "$log" | head -n 1 | cut -d: -f1) || true
    if [ -n "$first" ]; then
        sed -n "${first},\$p" "$log" | head -n 80 | sed 's/^/  | /' >&2 || true
    else
        show_tail "$log" 40
    fi
    local finding
    for finding in $found; do
        echo "  finding: $finding" >&2
    done
    add_result "fuzzer: stopped after ${runs} runs, $count finding(s) in $findings/ ($log)" 0 1
}

# run_stage STAGE ARGS...: a stage that breaks down itself still counts as a
# failure and lets the rest run.
run_stage() {
    "$@" || add_result "$1: broke down (exit status $?)" 0 1
}

# The summary, then the whole run's count as the last line.
summary() {
    echo
    echo "Summary:"
    local line
    for line in "${summary_lines[@]}"; do
        echo "  $line"
    done
    echo "$passed_total passed, $failed_total failed"
}

# give_up LINE: a failure that leaves nothing else to run: LINE in the
# summary, the summary, and the run stops with status 1.
give_up() {
    add_result "$1" 0 1
    summary
    exit 1
}

# The status a run stops with after its summary: 1 when anything failed.
run_status() {
    if [ "$failed_total" -eq 0 ]; then
        echo 0
    else
        echo 1
    fi
}
