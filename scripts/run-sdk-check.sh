#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# The build against the messenger's SDK, checked: builds the stand-in's
# three libraries in build-sdk/host/, lays out from them and host/'s headers
# an SDK folder as the messenger's would be (build-sdk/sdk/), builds the
# plugin alone against it (-DBONAVO_SDK) in build-sdk/plugin/, and runs every
# test against that library (-DBONAVO_PLUGIN_LIBRARY) in build-sdk/tests/:
# the presets sdk-check-host, sdk-check-plugin and sdk-check-tests. The
# developer's own build/ is left alone. Last line: "N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/steps.sh

start_run sdk-check
echo "Set-up output goes to $log"
if ! scripts/deps.sh --log "$log" zip git; then
    give_up "SDK build: packages not installed ($log)"
fi

# The folder the preset sdk-check-plugin takes as BONAVO_SDK.
sdk=build-sdk/sdk
host=$(preset_dir sdk-check-host)
libraries=(kelvo_data kelvo_plugin kelvo_roster)
# Run through step; shellcheck takes its body for unreachable.
# shellcheck disable=SC2317
lay_out() {
    configure_and_build sdk-check-host || return
    rm -rf "$sdk" && mkdir -p "$sdk/include" "$sdk/lib"
    cp host/*.h "$sdk/include/"
    local library
    for library in "${libraries[@]}"; do
        cp -P "$host/lib/lib$library.so"* "$sdk/lib/"
    done
}
plugin_log=$logs/sdk-plugin-build.log
: >"$plugin_log"
if ! step "$log" "Laying out an SDK folder in $sdk/ from host/ and the stand-in's libraries built in $host/" lay_out ||
    ! step "$plugin_log" "Building the plugin alone against it in $(preset_dir sdk-check-plugin)/" \
        configure_and_build sdk-check-plugin; then
    give_up "SDK build: plugin not built ($log, $plugin_log)"
fi

run_stage suite_stage "suite against the SDK's plugin" sdk-suite sdk-check-tests
summary
exit "$(run_status)"
