# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# A Windows build made on Linux runs its programs under Wine: ctest, and
# anything else that runs a target of this build, goes through wine-run.sh.
# It keeps a Wine prefix of its own inside the build tree, finds Qt's DLLs,
# the compiler's runtime DLLs and the build's own by WINEPATH, and keeps
# Wine's own messages out of the tests' output.
find_program(BONAVO_WINE NAMES wine REQUIRED)
find_program(BONAVO_WINESERVER NAMES wineserver REQUIRED)
find_program(BONAVO_FLOCK NAMES flock REQUIRED)

# The compiler's runtime DLLs: the plugin links its runtime in, but Qt's
# DLLs and the stand-in's libraries may need them. A build in MSVC's ABI
# runs on msvcr90.dll, which is Wine's own.
set(bonavo_runtime_dir)
if(MINGW)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
        OUTPUT_VARIABLE bonavo_runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(bonavo_runtime_dir "${bonavo_runtime_dll}" DIRECTORY)
endif()

# Wine maps the whole Unix file system to drive Z:.
set(BONAVO_WINEPATH)
foreach(dir ${QT_BINARY_DIR} ${QT_LIBRARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${bonavo_runtime_dir})
    list(APPEND BONAVO_WINEPATH "Z:${dir}")
endforeach()
set(BONAVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_BINARY_DIR}/wine-run.sh)

# Paths the build hands to the programs (plugin paths in the tests) are
# Unix paths; the programs open them from other drives too.
set(BONAVO_HOST_PATH_PREFIX "Z:")
