#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# The builds users get, built and tested: the plugin and its unit tests
# against Qt 4.6.4 for Linux x86_64, then the same test programs on the Qt
# 4.7.4 and 4.8.7 libraries; the same for 32-bit and 64-bit Windows with
# MinGW-w64, every test under Wine, then again on Qt 4.8.7's DLLs; the
# 32-bit Windows build in Visual C++ 2008's ABI (clang, lld-link), every
# test under Wine; then the release ZIPs from the Windows builds with their
# SHA256SUMS, in build-qt4-release/, each built a second time elsewhere,
# which must give the same bytes. Each run checks that its
# QtTest programs ran on the Qt it names.
#
# Qt 4 is the builder's own: the Qts are the prefixes this machine has in
# the folder BONAVO_QT4_ROOT names (/opt/qt4 by default), each under its
# own name (linux-4.6.4, mingw-i686-4.8.7, msvc2008-i686-4.6.4, ...). Every run whose prefixes
# are there runs; one whose prefix is missing is a line saying so, and not
# a failure, so that a machine without Qt 4 passes with "0 passed, 0
# failed". A prefix that is there but broken (no qmake, another version,
# its libraries missing, a build against it that fails) fails the stage.
# The builds are the presets qt4, win32, win64 and msvc32 (in build-qt4/,
# build-win32/, build-win64/, build-msvc32/), which take those prefixes from
# BONAVO_QT4_ROOT; the release is made again from a second clone in a
# temporary folder, which is removed when its bytes are the same. A line per
# run, the last line "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run qt4-check
echo "Set-up output goes to $log"

root=${BONAVO_QT4_ROOT:-/opt/qt4}
export BONAVO_QT4_ROOT=$root
# The presets take the prefixes from BONAVO_QT4_ROOT; a QT4, QT32, QT64 or
# QT32MSVC of the caller's would build against another Qt than the lines
# name.
unset QT4 QT32 QT64 QT32MSVC

# check_prefix NAME VERSION: whether the prefix NAME is there and sound.
# Returns 0 when it is, 1 when it is missing and 2 when it is broken, with
# what is wrong in prefix_problem.
prefix_problem=
check_prefix() {
    local name=$1 version=$2 dir=$root/$1 said file
    prefix_problem=
    [ -e "$dir" ] || return 1
    if [ ! -x "$dir/bin/qmake" ]; then
        prefix_problem="$dir has no bin/qmake"
        return 2
    fi
    said=$("$dir/bin/qmake" -query QT_VERSION 2>&1) || {
        prefix_problem="$dir/bin/qmake does not run: $said"
        return 2
    }
    if [ "$said" != "$version" ]; then
        prefix_problem="$dir/bin/qmake is the qmake of Qt $said, not $version"
        return 2
    fi
    # A prefix for Windows (mingw-*, msvc2008-*) has its DLLs in bin/.
    local files=(lib/libQtCore.so.4 lib/libQtTest.so.4)
    [[ $name == linux-* ]] || files=(bin/QtCore4.dll bin/QtTest4.dll)
    [[ $name != msvc* ]] || files+=(lib/QtCore4.lib lib/QtTest4.lib)
    for file in "${files[@]}"; do
        if [ ! -f "$dir/$file" ]; then
            prefix_problem="$dir has no $file"
            return 2
        fi
    done
    return 0
}

# have NAME VERSION LABEL: whether the run LABEL can go on its prefix NAME;
# when it cannot, its line says why: missing (not a failure) or broken.
have() {
    local status=0
    check_prefix "$1" "$2" || status=$?
    case $status in
    0) return 0 ;;
    1) add_result "$3: not run, no prefix $1 in $root" 0 0 ;;
    *)
        echo "FAILED: the Qt 4 prefix $1: $prefix_problem" >&2
        add_result "$3: the prefix $1 is broken: $prefix_problem" 0 1
        ;;
    esac
    return 1
}

prefixes=(linux-4.6.4 linux-4.7.4 linux-4.8.7 mingw-i686-4.6.4 mingw-x86_64-4.6.4 mingw-i686-4.8.7 mingw-x86_64-4.8.7
    msvc2008-i686-4.6.4)
present=()
for name in "${prefixes[@]}"; do
    [ ! -e "$root/$name" ] || present+=("$name")
done
if [ ${#present[@]} -eq 0 ]; then
    echo "No Qt 4 prefix in $root: the Qt 4 builds were not run (see docs/qt4.md)"
    add_result "Qt 4 builds: not run, no Qt 4 prefix in $root (BONAVO_QT4_ROOT; see docs/qt4.md)" 0 0
    summary
    exit 0
fi
echo "Qt 4 prefixes in $root: ${present[*]}"

# wine32 is an i386 package.
# Run through step; shellcheck takes its body for unreachable.
# shellcheck disable=SC2317
add_i386() {
    dpkg --print-foreign-architectures | grep -qx i386 && return 0
    if [ "$(id -u)" -eq 0 ]; then
        dpkg --add-architecture i386
    elif command -v sudo >/dev/null; then
        sudo dpkg --add-architecture i386
    else
        echo "Run as root to add the i386 architecture, which wine32 needs" >&2
        return 1
    fi
}
# The build in MSVC's ABI: clang 14 with libc++'s headers, lld-link 16,
# Wine's C runtime and Windows headers, MinGW-w64's import libraries of
# Windows' DLLs (cmake/toolchains/clang-msvc2008-i686.cmake).
msvc_packages=()
[[ " ${present[*]}" != *" msvc2008-"* ]] ||
    msvc_packages=(clang-14 lld-16 llvm-14 libc++-14-dev libwine-dev mingw-w64-i686-dev)
if [[ " ${present[*]}" == *" mingw-"* || " ${present[*]}" == *" msvc2008-"* ]]; then
    if ! step "$log" "Adding the i386 architecture for wine32, where missing" add_i386 ||
        ! scripts/deps.sh --log "$log" g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 \
            wine wine32 wine64 zip git "${msvc_packages[@]}"; then
        give_up "Qt 4 builds: packages not installed ($log)"
    fi
elif ! scripts/deps.sh --log "$log" zip git; then
    give_up "Qt 4 builds: packages not installed ($log)"
fi

# How many QtTest programs each build's first run had, for the later ones.
declare -A programs=()

# build_qt4 LABEL NAME PRESET PREFIX: configures and builds with the presets
# PRESET, against the prefix PREFIX of the folder of prefixes.
build_qt4() {
    local label=$1 name=$2 preset=$3 prefix=$4 dir
    dir=$(preset_dir "$preset")
    local build_log=$logs/$name-build.log started=$SECONDS
    : >"$build_log"
    if ! step "$build_log" "Building the $label build in $dir/ (preset $preset)" \
        configure_and_build "$preset"; then
        # What Qt 4 or C++98 refused, by file and line, ahead of the notes
        # the compiler adds.
        if grep -qE ':[0-9]+:[0-9]+: (fatal )?error' "$build_log"; then
            echo "  the compiler's errors:" >&2
            grep -E ':[0-9]+:[0-9]+: (fatal )?error' "$build_log" | head -n 20 | sed 's/^/  | /' >&2 || true
        fi
        add_result "$label: not built against the prefix $root/$prefix ($build_log)" 0 1
        return 1
    fi
    add_result "$label: built in $((SECONDS - started)) s ($build_log)" 0 0
}

# run_tests LABEL NAME PRESET PLATFORM VERSION [VARIABLE=VALUE...]: runs
# every test of the preset's build with the variables set. The run must be
# what tests/programs.txt declares for PLATFORM (every test there ran, each
# QtTest program with a test function passing), and every QtTest program
# must say that it ran on Qt VERSION ("Config: Using QTest library 4.8.7, Qt
# 4.8.7"), the QtTest and the QtCore loaded, as many as in that build's
# first run.
run_tests() {
    local label=$1 name=$2 preset=$3 platform=$4 version=$5 dir
    dir=$(preset_dir "$preset")
    shift 5
    local tests_log=$logs/$name-tests.log junit=$PWD/$logs/$name-tests.xml status=0 started=$SECONDS counts
    echo "Running the tests of $dir/ on Qt $version"
    rm -f "$junit"
    env "$@" ctest --preset "$preset" -j "$jobs" --output-junit "$junit" \
        --test-output-size-passed 4000000 --test-output-size-failed 4000000 >"$tests_log" 2>&1 || status=$?
    local ran=$((SECONDS - started))
    counts=$(ctest_counts "$junit")
    if [ -z "$counts" ]; then
        echo "FAILED: the tests of $dir/ did not run on Qt $version" >&2
        show_tail "$tests_log"
        add_result "$label: did not run ($tests_log)" 0 1
        return 0
    fi
    local failed=${counts% *} total=${counts#* }
    if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
        echo "FAILED: $failed of $total tests of $dir/ on Qt $version:" >&2
        show_ctest_failures "$tests_log"
        [ "$failed" -ne 0 ] || failed=1
    fi

    local said on others
    said=$(grep -oE 'Config: Using QTest library [0-9.]+, Qt [0-9.]+' "$junit" || true)
    on=$(grep -cxF "Config: Using QTest library $version, Qt $version" <<<"$said" || true)
    others=$(grep -vxF "Config: Using QTest library $version, Qt $version" <<<"$said" | sort | uniq -c || true)
    [ -n "${programs[$dir]:-}" ] || programs[$dir]=$on
    if [ -n "$others" ] || [ "$on" -eq 0 ] || [ "$on" -ne "${programs[$dir]}" ]; then
        echo "FAILED: not every QtTest program of $dir/ ran on Qt $version: $on of ${programs[$dir]} did" >&2
        local line
        while IFS= read -r line; do
            [ -z "$line" ] || echo "  | $line" >&2
        done <<<"$others"
        failed=$((failed + 1))
        total=$((total + 1))
    fi
    if ! run_is_declared "$platform" "$junit" "the run of the tests of $dir/ on Qt $version"; then
        failed=$((failed + 1))
        total=$((total + 1))
    fi
    add_result "$label: $((total - failed))/$total passed ($on QtTest programs on Qt $version, run in $ran s; $tests_log)" \
        $((total - failed)) "$failed"
}

version=$(project_version)

# not_run_without LABEL PREFIX: the line of a run on a later Qt's libraries
# that has no build of 4.6.4 to run, its prefix PREFIX missing or broken.
not_run_without() {
    add_result "$1: not run, as the build it runs (against the prefix $2 in $root) was not made" 0 0
}

# Linux.
if have linux-4.6.4 4.6.4 "Qt 4.6.4 linux-x86_64" &&
    build_qt4 "Qt 4.6.4 linux-x86_64" qt4-linux qt4 linux-4.6.4; then
    run_tests "Qt 4.6.4 linux-x86_64" qt4-linux-4.6.4 qt4 qt4 4.6.4
    for qt in 4.7.4 4.8.7; do
        if have "linux-$qt" "$qt" "Qt $qt linux-x86_64"; then
            run_tests "Qt $qt linux-x86_64" "qt4-linux-$qt" qt4 qt4 "$qt" LD_LIBRARY_PATH="$root/linux-$qt/lib"
        fi
    done
else
    for qt in 4.7.4 4.8.7; do
        not_run_without "Qt $qt linux-x86_64" linux-4.6.4
    done
fi

# Windows, under Wine; wine-run.sh puts BONAVO_QT_RUNTIME's DLLs first.
windows=()
for system in win32 win64; do
    arch=i686
    [ "$system" = win32 ] || arch=x86_64
    if have "mingw-$arch-4.6.4" 4.6.4 "Qt 4.6.4 $system" &&
        build_qt4 "Qt 4.6.4 $system" "qt4-$system" "$system" "mingw-$arch-4.6.4"; then
        failed_before=$failed_total
        run_tests "Qt 4.6.4 $system under Wine" "qt4-$system-4.6.4" "$system" windows 4.6.4
        if have "mingw-$arch-4.8.7" 4.8.7 "Qt 4.8.7 $system under Wine"; then
            run_tests "Qt 4.8.7 $system under Wine" "qt4-$system-4.8.7" "$system" windows 4.8.7 \
                BONAVO_QT_RUNTIME="$root/mingw-$arch-4.8.7/bin"
        fi
        [ "$failed_total" -ne "$failed_before" ] || windows+=("$system")
    else
        not_run_without "Qt 4.8.7 $system under Wine" "mingw-$arch-4.6.4"
    fi
done

# Windows in Visual C++ 2008's ABI, under Wine: the DLL for a messenger
# built with MSVC.
if have msvc2008-i686-4.6.4 4.6.4 "Qt 4.6.4 msvc32" &&
    build_qt4 "Qt 4.6.4 msvc32" qt4-msvc32 msvc32 msvc2008-i686-4.6.4; then
    failed_before=$failed_total
    run_tests "Qt 4.6.4 msvc32 under Wine" qt4-msvc32-4.6.4 msvc32 msvc 4.6.4
    [ "$failed_total" -ne "$failed_before" ] || windows+=(msvc32)
fi

# The release: only from builds whose tests all passed. The MinGW packages
# are its core; the MSVC one joins them where its prefix is there.
release=build-qt4-release
systems=(win32 win64)
release_prefixes=(mingw-i686-4.6.4 mingw-x86_64-4.6.4)
if [ -e "$root/msvc2008-i686-4.6.4" ]; then
    systems+=(msvc32)
    release_prefixes+=(msvc2008-i686-4.6.4)
fi
if [ ! -e "$root/mingw-i686-4.6.4" ] || [ ! -e "$root/mingw-x86_64-4.6.4" ]; then
    add_result "release: not made, it needs the prefixes mingw-i686-4.6.4 and mingw-x86_64-4.6.4 in $root" 0 0
elif [ "${windows[*]}" != "${systems[*]}" ]; then
    add_result "release: not made, a Windows build or its tests failed" 0 1
else
    [ -e "$root/msvc2008-i686-4.6.4" ] ||
        add_result "release: without the MSVC package, no prefix msvc2008-i686-4.6.4 in $root" 0 0
    # package_name SYSTEM: the file name of the package a preset makes.
    package_name() {
        case $1 in
        msvc32) echo "bonavo-$version-win32-msvc" ;;
        *) echo "bonavo-$version-$1" ;;
        esac
    }
    # Run through step; shellcheck takes its body for unreachable.
    # shellcheck disable=SC2317
    make_release() {
        rm -rf "$release" && mkdir -p "$release"
        local system name
        for system in "${systems[@]}"; do
            name=$(package_name "$system")
            cmake --build --preset "$system" --target package &&
                cp "build-$system/$name.zip" "build-$system/$name.dll.debug" "$release/" || return
        done
        (cd "$release" && sha256sum ./*.zip ./*.dll.debug | sed 's| \./| |' >SHA256SUMS)
    }
    # The packages again, from nothing: from a second clone of the commit
    # in a folder of another name and length, against copies of the Qt
    # prefixes in a folder outside both trees, with another umask, time
    # zone, locale and user name; as another user where this runs as root.
    # The bytes may depend on the commit and the Qt prefixes' contents only.
    again=
    # shellcheck disable=SC2317
    make_again() {
        again=$(mktemp -d "${TMPDIR:-/tmp}/bonavo-release-made-again.XXXXXX") || return
        chmod 755 "$again"
        local clone=$again/second-clone-of-the-plugin qts=$again/qt4-prefixes-copied-here as=() system prefix
        git clone -q --no-hardlinks "$PWD" "$clone" || return
        mkdir -p "$qts" "$again/home" || return
        for prefix in "${release_prefixes[@]}"; do
            cp -a "$root/$prefix" "$qts/" || return
        done
        if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
            chown -R 65534:65534 "$clone" "$again/home" || return
            as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        fi
        for system in "${systems[@]}"; do
            # The inner script's variables are its own arguments.
            # shellcheck disable=SC2016
            (
                umask 0027
                cd "$clone" &&
                    "${as[@]}" env BONAVO_QT4_ROOT="$qts" HOME="$again/home" USER=somebody-else LOGNAME=somebody-else \
                        TZ=Pacific/Chatham LANG=pl_PL.UTF-8 LC_ALL=C.UTF-8 \
                        sh -c 'cmake --preset "$1" && cmake --build --preset "$1" -j "$2" --target package' \
                        sh "$system" "$jobs"
            ) || return
        done
    }
    release_log=$logs/qt4-release.log
    : >"$release_log"
    started=$SECONDS
    if ! step "$release_log" "Making the release in $release/" make_release; then
        add_result "release: not made ($release_log)" 0 1
    else
        add_result "release: $(cd "$release" && echo bonavo-*.zip) with their debug files and SHA256SUMS in $release/" 1 0
        if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
            echo "FAILED: the tree has changes not committed; the second build is made from the commit" >&2
            add_result "release: not made again, the tree has changes not committed (commit them and run again)" 0 1
        elif ! step "$release_log" "Building both packages again from a second clone, against copies of the Qt prefixes" make_again; then
            add_result "release: the packages not built again (in ${again:-a folder not made}; $release_log)" 0 1
        else
            differ=()
            for system in "${systems[@]}"; do
                name=$(package_name "$system")
                for file in bin/bonavo.dll "$name.zip" "$name.dll.debug"; do
                    cmp -s "build-$system/$file" "$again/second-clone-of-the-plugin/build-$system/$file" ||
                        differ+=("build-$system/$file")
                done
            done
            if [ ${#differ[@]} -eq 0 ]; then
                add_result "release: built again from a second clone in $again/ against copies of the Qt prefixes, as another user, umask, time zone and locale: the same DLLs, ZIPs and debug files, byte for byte ($((SECONDS - started)) s)" 1 0
                rm -rf "$again"
            else
                echo "FAILED: the second clone in $again/ made other bytes: ${differ[*]}" >&2
                add_result "release: the second clone in $again/ made other bytes: ${differ[*]} ($release_log)" 0 1
            fi
        fi
    fi
fi
summary
exit "$(run_status)"
