# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# What both MinGW-w64 toolchain files share: where libraries and headers of
# the target are looked for. Programs (qmake, moc) run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BONAVO_MINGW_PREFIX})
# FindQt4 asks qmake where Qt's libraries and headers are; those paths lie
# outside the system's root and are only searched when Qt's prefix is a root.
# A preset names its Qt by an environment variable or a prefix's name
# (qt4prefix.cmake), which is read here before the project is.
include(${CMAKE_CURRENT_LIST_DIR}/../qt4prefix.cmake)
if(bonavo_qt4_folder)
    list(APPEND CMAKE_FIND_ROOT_PATH "${bonavo_qt4_folder}")
elseif(QT_QMAKE_EXECUTABLE)
    get_filename_component(bonavo_qt_bin "${QT_QMAKE_EXECUTABLE}" DIRECTORY)
    get_filename_component(bonavo_qt_prefix "${bonavo_qt_bin}" DIRECTORY)
    list(APPEND CMAKE_FIND_ROOT_PATH "${bonavo_qt_prefix}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
