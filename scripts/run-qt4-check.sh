#!/usr/bin/env bash
# The builds users get, built and tested: the plugin and its unit tests
# against Qt 4.6.4 for Linux x86_64, then the same test programs on the Qt
# 4.7.4 and 4.8.7 libraries; the same for 32-bit and 64-bit Windows with
# MinGW-w64, every test under Wine, then again on Qt 4.8.7's DLLs; then the
# two release ZIPs from the Windows builds with their SHA256SUMS, in
# build-qt4-release/, and the 32-bit one built a second time in a folder of
# another name, which must give the same bytes. Each run checks that its
# QtTest programs ran on the Qt it names.
#
# The Qt 4 archives are those of ../shared/qt4 beside the repository, or of
# the folder that BONAVO_QT4_ARCHIVES names; they are unpacked once, into
# build-qt4-sdk/. The builds are the presets qt4, win32 and win64 (in
# build-qt4/, build-win32/, build-win64/), with QT4, QT32 and QT64 naming
# those Qts, and the preset win32 once more in build-win32-again/. A line
# per run, the last line "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run qt4-check
echo "Set-up output goes to $log"

archives=${BONAVO_QT4_ARCHIVES:-$PWD/../shared/qt4}
names=(qt-4.6.4-linux-x86_64 qt-4.6.4-mingw-i686 qt-4.6.4-mingw-x86_64 qt-runtime-4.7-4.8)
missing=()
for name in "${names[@]}"; do
    [ -f "$archives/$name.tar.xz" ] || missing+=("$name.tar.xz")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "FAILED: the Qt 4 builds need Qt 4.6.4 for Linux and MinGW and the 4.7/4.8 runtimes:" \
        "${missing[*]} not in $archives (set BONAVO_QT4_ARCHIVES to the folder that holds them)" >&2
    give_up "Qt 4 builds: no Qt 4 archives in $archives (${missing[*]} missing)"
fi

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
if ! step "$log" "Adding the i386 architecture for wine32, where missing" add_i386 ||
    ! scripts/deps.sh --log "$log" g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 \
        wine wine32 wine64 zip git; then
    give_up "Qt 4 builds: packages not installed ($log)"
fi

sdk=$PWD/build-qt4-sdk
runtimes=$sdk/qt-runtime-4.7-4.8
# Run through step; shellcheck takes its body for unreachable.
# shellcheck disable=SC2317
unpack() {
    local sums name
    sums=$(cd "$archives" && sha256sum "${names[@]/%/.tar.xz}")
    if [ -f "$sdk/unpacked" ] && [ "$(cat "$sdk/unpacked")" = "$sums" ]; then
        return 0
    fi
    rm -rf "$sdk" && mkdir -p "$sdk"
    for name in "${names[@]}"; do
        tar xf "$archives/$name.tar.xz" -C "$sdk"
    done
    echo "$sums" >"$sdk/unpacked"
}
if ! step "$log" "Unpacking Qt 4 from $archives into $sdk/ (once)" unpack; then
    give_up "Qt 4 builds: the archives in $archives were not unpacked ($log)"
fi
# Where the presets take the Qts from.
export QT4=$sdk/qt-4.6.4-linux-x86_64 QT32=$sdk/qt-4.6.4-mingw-i686 QT64=$sdk/qt-4.6.4-mingw-x86_64

# How many QtTest programs each build's first run had, for the later ones.
declare -A programs=()

# build_qt4 LABEL NAME PRESET: configures and builds with the presets PRESET.
build_qt4() {
    local label=$1 name=$2 preset=$3 dir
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
        add_result "$label: not built ($build_log)" 0 1
        return 1
    fi
    add_result "$label: built in $((SECONDS - started)) s ($build_log)" 0 0
}

# run_tests LABEL NAME PRESET VERSION [VARIABLE=VALUE...]: runs every test of
# the preset's build with the variables set. Every QtTest program must say
# that it ran on Qt VERSION ("Config: Using QTest library 4.8.7, Qt 4.8.7"),
# the QtTest and the QtCore loaded, and as many programs must say it as in
# that build's first run.
run_tests() {
    local label=$1 name=$2 preset=$3 version=$4 dir
    dir=$(preset_dir "$preset")
    shift 4
    local tests_log=$logs/$name-tests.log junit=$PWD/$logs/$name-tests.xml status=0 started=$SECONDS counts
    echo "Running the tests of $dir/ on Qt $version"
    rm -f "$junit"
    env "$@" ctest --preset "$preset" -j "$jobs" --output-junit "$junit" \
        >"$tests_log" 2>&1 || status=$?
    local ran=$((SECONDS - started))
    counts=$(ctest_counts "$tests_log")
    if [ -z "$counts" ] || [ ! -f "$junit" ]; then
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
    add_result "$label: $((total - failed))/$total passed ($on QtTest programs on Qt $version, run in $ran s; $tests_log)" \
        $((total - failed)) "$failed"
}

version=$(project_version)

# Linux.
if build_qt4 "Qt 4.6.4 linux-x86_64" qt4-linux qt4; then
    run_tests "Qt 4.6.4 linux-x86_64" qt4-linux-4.6.4 qt4 4.6.4
    for qt in 4.7.4 4.8.7; do
        run_tests "Qt $qt linux-x86_64" "qt4-linux-$qt" qt4 "$qt" LD_LIBRARY_PATH="$runtimes/linux-$qt"
    done
fi

# Windows, under Wine; wine-run.sh puts BONAVO_QT_RUNTIME's DLLs first.
windows=()
for system in win32 win64; do
    arch=i686
    [ "$system" = win32 ] || arch=x86_64
    if build_qt4 "Qt 4.6.4 $system" "qt4-$system" "$system"; then
        failed_before=$failed_total
        run_tests "Qt 4.6.4 $system under Wine" "qt4-$system-4.6.4" "$system" 4.6.4
        run_tests "Qt 4.8.7 $system under Wine" "qt4-$system-4.8.7" "$system" 4.8.7 \
            BONAVO_QT_RUNTIME="$runtimes/mingw-$arch-4.8.7"
        [ "$failed_total" -ne "$failed_before" ] || windows+=("$system")
    fi
done

# The release: only from builds whose tests all passed.
release=build-qt4-release
if [ "${windows[*]}" != "win32 win64" ]; then
    add_result "release: not made, a Windows build or its tests failed" 0 1
else
    # Run through step; shellcheck takes its body for unreachable.
    # shellcheck disable=SC2317
    make_release() {
        rm -rf "$release" && mkdir -p "$release"
        local system
        for system in win32 win64; do
            cmake --build --preset "$system" --target package &&
                cp "build-$system/bonavo-$version-$system.zip" "build-$system/bonavo-$version-$system.dll.debug" \
                    "$release/" || return
        done
        (cd "$release" && sha256sum ./*.zip ./*.dll.debug | sed 's| \./| |' >SHA256SUMS)
    }
    # The 32-bit package again, from nothing, in a folder of another name.
    # shellcheck disable=SC2317
    make_again() {
        rm -rf build-win32-again &&
            cmake --preset win32 -B build-win32-again &&
            cmake --build build-win32-again -j "$jobs" --target package
    }
    release_log=$logs/qt4-release.log
    : >"$release_log"
    started=$SECONDS
    if ! step "$release_log" "Making the release in $release/" make_release; then
        add_result "release: not made ($release_log)" 0 1
    else
        add_result "release: $(cd "$release" && echo bonavo-*.zip) with their debug files and SHA256SUMS in $release/" 1 0
        if ! step "$release_log" "Building the win32 package again in build-win32-again/" make_again; then
            add_result "release: the win32 package not built again ($release_log)" 0 1
        else
            differ=()
            for file in bin/bonavo.dll "bonavo-$version-win32.zip" "bonavo-$version-win32.dll.debug"; do
                cmp -s "build-win32/$file" "build-win32-again/$file" || differ+=("$file")
            done
            if [ ${#differ[@]} -eq 0 ]; then
                add_result "release: built again in build-win32-again/, the same DLL, ZIP and debug file, byte for byte ($((SECONDS - started)) s)" 1 0
            else
                echo "FAILED: build-win32/ and build-win32-again/ made different ${differ[*]}" >&2
                add_result "release: build-win32-again/ made other bytes: ${differ[*]} ($release_log)" 0 1
            fi
        fi
    fi
fi
summary
exit "$(run_status)"
