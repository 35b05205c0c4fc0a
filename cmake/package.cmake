# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The package a user downloads, for Windows: bonavo-<version>-win32.zip,
# bonavo-<version>-win64.zip or bonavo-<version>-win32-msvc.zip, made by `cmake --build BUILD --target package`
# (cmake/makepackage.cmake). It holds the plugin DLL exactly as the build
# made it and the tests loaded it, the user guides, and SHA256SUMS with the
# DLL's line as sha256sum writes it. Beside the ZIP goes the DLL's debug
# information, bonavo-<version>-win32.dll.debug (see cmake/release.cmake).
#
# The archive is made by Info-ZIP's zip, with every file's time set to the
# commit's and the files in a fixed order, so that one commit gives one
# archive, byte for byte, wherever and whenever it is built.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(BONAVO_PACKAGE_SYSTEM win64)
else()
    set(BONAVO_PACKAGE_SYSTEM win32)
endif()
# The DLL for a messenger built with MSVC is another package: it loads
# only there, and a MinGW one only beside a MinGW messenger.
if(BONAVO_MSVC_ABI)
    string(APPEND BONAVO_PACKAGE_SYSTEM -msvc)
endif()
set(BONAVO_PACKAGE_NAME bonavo-${PROJECT_VERSION}-${BONAVO_PACKAGE_SYSTEM})
set(BONAVO_USER_GUIDES
    ${PROJECT_SOURCE_DIR}/docs/user-guide.en.md
    ${PROJECT_SOURCE_DIR}/docs/user-guide.pl.md)

# A library built elsewhere (BONAVO_PLUGIN_LIBRARY) comes without the debug
# file of a DLL built here.
set(BONAVO_PACKAGE_DEBUG_FILE)
if((MINGW OR BONAVO_MSVC_ABI) AND NOT BONAVO_PLUGIN_LIBRARY)
    set(BONAVO_PACKAGE_DEBUG_FILE $<TARGET_FILE:bonavo>.debug)
endif()

string(REPLACE ";" "|" bonavo_guides "${BONAVO_USER_GUIDES}")
# CMake keeps the name for CPack while a build folder holds CPack's files,
# as one that packaged with CPack before does.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
add_custom_target(package
    COMMAND ${CMAKE_COMMAND}
        -DLIBRARY=$<TARGET_FILE:bonavo>
        -DDEBUG_FILE=${BONAVO_PACKAGE_DEBUG_FILE}
        "-DGUIDES=${bonavo_guides}"
        -DNAME=${BONAVO_PACKAGE_NAME}
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DZIP=${BONAVO_ZIP} -DGIT=${BONAVO_GIT} -DTOUCH=${BONAVO_TOUCH}
        -DOUT=${CMAKE_BINARY_DIR}
        -P ${PROJECT_SOURCE_DIR}/cmake/makepackage.cmake
    COMMENT "Making ${BONAVO_PACKAGE_NAME}.zip"
    VERBATIM)
add_dependencies(package bonavo)
