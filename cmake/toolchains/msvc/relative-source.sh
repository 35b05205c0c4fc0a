#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT
# Compiler launcher of the code that goes into the plugin DLL in the msvc32
# build (cmake/release.cmake): runs the compiler with the source file, the
# last argument, named relative to the build folder. clang, as MSVC does,
# names an anonymous namespace by a hash of the main file's path as the
# command line gives it, and the debug information holds those names: given
# as the build gives it, absolute, the path would make one build folder's
# debug file differ from another's.
last=
for argument in "$@"; do
    last=$argument
done
case $last in
/*)
    if [ -f "$last" ]; then
        relative=$(realpath -s --relative-to=. "$last") || exit 1
        # Every argument but the last, then the relative name.
        count=$#
        for argument in "$@"; do
            count=$((count - 1))
            if [ "$count" -gt 0 ]; then
                set -- "$@" "$argument"
            fi
            shift
        done
        set -- "$@" "$relative"
    fi
    ;;
esac
exec "$@"
