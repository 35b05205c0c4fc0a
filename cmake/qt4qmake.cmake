# A Qt 4 build takes Qt's headers, libraries and moc from the qmake in
# QT_QMAKE_EXECUTABLE. Stops the configuration early, saying what to set,
# when that is not the qmake of a Qt 4: on Debian the qmake on the PATH is
# Qt 5's, which FindQt4 would otherwise only report as "unsuitable". A cross
# build for Windows never finds a Qt 4 of its own, so it needs the setting.
set(bonavo_wanted_qt "a Qt 4")
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(bonavo_wanted_qt "a Qt 4 built for Windows")
endif()
# The presets take the Qt's folder from an environment variable and name it
# here; unset, it would leave "/bin/qmake", which on Debian is Qt 5's.
if(BONAVO_QT4_ENV AND "$ENV{${BONAVO_QT4_ENV}}" STREQUAL "")
    message(FATAL_ERROR "set the environment variable ${BONAVO_QT4_ENV} to the folder of ${bonavo_wanted_qt} "
        "(the one holding bin/qmake) and configure again")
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
