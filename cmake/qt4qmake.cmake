# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# A Qt 4 build takes Qt's headers, libraries and moc from the qmake in
# QT_QMAKE_EXECUTABLE. Stops the configuration early, saying what to set,
# when that is not the qmake of a Qt 4: on Debian the qmake on the PATH is
# Qt 5's, which FindQt4 would otherwise only report as "unsuitable". A cross
# build for Windows never finds a Qt 4 of its own, so it needs the setting.
set(bonavo_wanted_qt "a Qt 4")
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(bonavo_wanted_qt "a Qt 4 built for Windows")
endif()
# A preset's Qt: its environment variable or its prefix under
# BONAVO_QT4_ROOT (qt4prefix.cmake), decided again at every configure, as the
# folder may have been set or moved since.
if(BONAVO_QT4_ENV)
    include(${CMAKE_CURRENT_LIST_DIR}/qt4prefix.cmake)
    if(NOT bonavo_qt4_folder)
        message(FATAL_ERROR "no Qt 4 at ${bonavo_qt4_looked} (the prefix ${BONAVO_QT4_PREFIX} in the folder "
            "that BONAVO_QT4_ROOT names, /opt/qt4 by default): put ${bonavo_wanted_qt} there, or set the "
            "environment variable ${BONAVO_QT4_ENV} to the folder of one (the folder holding bin/qmake), "
            "and configure again")
    endif()
    set(QT_QMAKE_EXECUTABLE "${bonavo_qt4_folder}/bin/qmake" CACHE FILEPATH "The qmake of the Qt 4 built against" FORCE)
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
    if(NOT QT_QMAKE_EXECUTABLE)
        message(FATAL_ERROR "set QT_QMAKE_EXECUTABLE to the qmake of ${bonavo_wanted_qt} "
            "(see docs/windows.md)")
    endif()
endif()
if(QT_QMAKE_EXECUTABLE)
    if(NOT EXISTS "${QT_QMAKE_EXECUTABLE}" OR IS_DIRECTORY "${QT_QMAKE_EXECUTABLE}")
        message(FATAL_ERROR "set QT_QMAKE_EXECUTABLE to the qmake of ${bonavo_wanted_qt}: "
            "\"${QT_QMAKE_EXECUTABLE}\" does not exist")
    endif()
    execute_process(COMMAND "${QT_QMAKE_EXECUTABLE}" -query QT_VERSION
        RESULT_VARIABLE bonavo_qmake_status OUTPUT_VARIABLE bonavo_qmake_version ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT bonavo_qmake_status EQUAL 0)
        message(FATAL_ERROR "set QT_QMAKE_EXECUTABLE to the qmake of ${bonavo_wanted_qt}: "
            "\"${QT_QMAKE_EXECUTABLE}\" does not run (${bonavo_qmake_status})")
    elseif(NOT bonavo_qmake_version MATCHES "^4\\.")
        message(FATAL_ERROR "set QT_QMAKE_EXECUTABLE to the qmake of ${bonavo_wanted_qt}: "
            "\"${QT_QMAKE_EXECUTABLE}\" is the qmake of Qt ${bonavo_qmake_version}")
    endif()
endif()
