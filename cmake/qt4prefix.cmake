# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The Qt 4 a preset builds against. A Qt 4 preset names an environment
# variable (BONAVO_QT4_ENV: QT4, QT32, QT64) and the name of a prefix
# (BONAVO_QT4_PREFIX: linux-4.6.4, mingw-i686-4.6.4, ...). The variable,
# where it is set, names the Qt's folder; else it is the prefix of that name
# in the folder of prefixes that the environment variable BONAVO_QT4_ROOT
# names, /opt/qt4 by default. Qt 4 is the builder's own: nothing here makes
# one.
#
# Sets bonavo_qt4_folder (empty when neither is there) and bonavo_qt4_looked
# (where it looked, for messages). Read by the toolchain files, before
# project(), and by qt4qmake.cmake.
set(bonavo_qt4_folder)
set(bonavo_qt4_looked)
# Read whether or not the environment variable wins, so that CMake does not
# report the preset's setting as unused.
set(bonavo_qt4_prefix_name "${BONAVO_QT4_PREFIX}")
if(BONAVO_QT4_ENV)
    if(NOT "$ENV{${BONAVO_QT4_ENV}}" STREQUAL "")
        set(bonavo_qt4_folder "$ENV{${BONAVO_QT4_ENV}}")
        set(bonavo_qt4_looked "${BONAVO_QT4_ENV}=$ENV{${BONAVO_QT4_ENV}}")
    elseif(bonavo_qt4_prefix_name)
        set(bonavo_qt4_root "$ENV{BONAVO_QT4_ROOT}")
        if(bonavo_qt4_root STREQUAL "")
            set(bonavo_qt4_root /opt/qt4)
        endif()
        set(bonavo_qt4_looked "${bonavo_qt4_root}/${bonavo_qt4_prefix_name}")
        if(IS_DIRECTORY "${bonavo_qt4_looked}")
            set(bonavo_qt4_folder "${bonavo_qt4_looked}")
        endif()
    endif()
endif()
