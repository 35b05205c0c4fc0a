#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Lays out in DIR, from the Linux side, the rows of tests/shell/tst_ownfile
# that a Windows program under Wine cannot make itself: symbolic links (to
# the user's file, to nothing, to a log elsewhere, to a directory, and one on
# the way to the log's folder) and a named pipe. Each row is a folder holding
# what stands at the log's name, and the user's file notes.txt where the row
# has one; a log written earlier starts with the line of the project's
# VERSION. DIR is emptied first.
# Usage: scripts/lay-out-ownfile-rows.sh DIR VERSION
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "Usage: $0 DIR VERSION" >&2
    exit 2
fi
version=$2
rm -rf "$1" && mkdir -p "$1" && cd "$1" || exit 1
mkdir symlink dangling-symlink symlink-to-log symlink-to-directory fifo elsewhere real-folder
printf "the user's own notes\n" >symlink/notes.txt
ln -s notes.txt symlink/bvp_log.txt
ln -s notes.txt dangling-symlink/bvp_log.txt
printf 'Bonavo Plugin %s - LOGGING STARTED \r\n' "$version" >elsewhere/bvp_log.txt
ln -s ../elsewhere/bvp_log.txt symlink-to-log/bvp_log.txt
ln -s ../elsewhere symlink-to-directory/bvp_log.txt
mkfifo fifo/bvp_log.txt
printf 'Bonavo Plugin %s - LOGGING STARTED \r\n' "$version" >real-folder/bvp_log.txt
ln -s real-folder through-symlink
