# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The tools cmake/makepackage.cmake runs: found once, for the package target
# of a Windows build (package.cmake) and for the tests of where the
# package's time comes from, which every build runs (tests/package/).
find_program(BONAVO_ZIP zip DOC "Info-ZIP's zip, which makes the user's package")
find_program(BONAVO_GIT git DOC "git, which tells the package its commit's time")
find_program(BONAVO_TOUCH touch DOC "touch, which gives the package's files its time")
