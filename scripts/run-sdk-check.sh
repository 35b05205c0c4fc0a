#!/usr/bin/env bash
# The build against the messenger's SDK, checked: lays out an SDK folder as
# the messenger's would be (host/'s headers, the stand-in's three libraries
# from build/), builds the plugin alone against it (-DBONAVO_SDK) and runs
# every test against that library (-DBONAVO_PLUGIN_LIBRARY), all in
# build-sdk/. Last line: "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

log=$(new_log sdk-check)
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log"; then
    give_up "SDK build: packages not installed ($log)"
fi

sdk=$PWD/build-sdk/sdk
libraries=(kelvo_data kelvo_plugin kelvo_roster)
# Run through step; shellcheck takes its body for unreachable.
# shellcheck disable=SC2317
lay_out() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
        cmake --build build -j "$jobs" --target "${libraries[@]}" || return
    rm -rf "$sdk" && mkdir -p "$sdk/include" "$sdk/lib"
    cp host/*.h "$sdk/include/"
    local library
    for library in "${libraries[@]}"; do
        cp -P "build/lib/lib$library.so"* "$sdk/lib/"
    done
}
plugin_log=$logs/sdk-plugin-build.log
: >"$plugin_log"
if ! step "$log" "Laying out an SDK folder in $sdk/ from host/ and the stand-in's libraries in build/" lay_out ||
    ! step "$plugin_log" "Building the plugin alone against it in build-sdk/plugin/" \
        configure_and_build build-sdk/plugin -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBONAVO_SDK="$sdk"; then
    give_up "SDK build: plugin not built ($log, $plugin_log)"
fi

run_stage suite_stage "suite against the SDK's plugin" sdk-suite build-sdk/tests \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBONAVO_PLUGIN_LIBRARY="$PWD/build-sdk/plugin/lib/libbonavo.so"
summary
exit "$(run_status)"
