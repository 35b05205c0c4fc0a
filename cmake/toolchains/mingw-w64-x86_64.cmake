# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Cross build for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64). A Qt 4 for Windows is not part of the system:
# give its qmake (-DQT_QMAKE_EXECUTABLE=<Qt>/bin/qmake); its prefix is
# added to the search roots below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BONAVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BONAVO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${BONAVO_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${BONAVO_MINGW_PREFIX}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
