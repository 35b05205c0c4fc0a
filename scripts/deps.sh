#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs, where missing.
# Usage: scripts/deps.sh [--log FILE] PACKAGE...
#   (the common build packages are always included). With --log, apt's
#   output goes to FILE and the terminal gets one line.
set -euo pipefail
# shellcheck source=scripts/steps.sh
. "$(dirname "$0")/steps.sh"

log=
if [ "${1:-}" = "--log" ]; then
    log=$2
    shift 2
fi

packages=(cmake ninja-build g++ qtbase5-dev "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
fi
install() {
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if [ -z "$log" ]; then
    echo "Installing: ${missing[*]}"
    install
else
    step "$log" "Installing with apt: ${missing[*]} (and what they need; output in $log)" install
fi
exit 0
