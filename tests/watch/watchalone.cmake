# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Fails when the birthday watch can see the plugin shell:
#   cmake -DWATCH=watch -DSHELL=shell -DSHELL_BUILD=build/shell
#         -DINCLUDES=FILE -P watchalone.cmake
# WATCH and SHELL are the two source folders, SHELL_BUILD the shell's build
# folder (its generated headers), INCLUDES a file of the watch target's
# include directories, one a line. Every fault found is named, each on a
# line of its own.

cmake_policy(SET CMP0057 NEW)

foreach(variable WATCH SHELL SHELL_BUILD INCLUDES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "watchalone.cmake needs -D${variable}=...")
    endif()
endforeach()

set(faults)

# The shell's header names, as an include would give them.
file(GLOB shell_headers RELATIVE ${SHELL} ${SHELL}/*.h ${SHELL}/*.h.in)
file(GLOB_RECURSE generated_headers RELATIVE ${SHELL_BUILD} ${SHELL_BUILD}/*.h)
set(shell_names)
foreach(header IN LISTS shell_headers generated_headers)
    get_filename_component(name ${header} NAME)
    string(REGEX REPLACE "\\.in$" "" name ${name})
    list(APPEND shell_names ${name})
endforeach()

file(GLOB watch_files RELATIVE ${WATCH} ${WATCH}/*.h ${WATCH}/*.cpp)
foreach(file IN LISTS watch_files)
    file(STRINGS ${WATCH}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
        get_filename_component(name "${included}" NAME)
        if(included MATCHES "(^|/)shell/" OR name IN_LIST shell_names)
            string(STRIP "${line}" line)
            list(APPEND faults "watch/${file} includes a header of the shell: ${line}")
        endif()
    endforeach()
endforeach()

get_filename_component(shell_dir ${SHELL} REALPATH)
get_filename_component(shell_build_dir ${SHELL_BUILD} REALPATH)
file(STRINGS ${INCLUDES} directories)
foreach(directory IN LISTS directories)
    get_filename_component(real ${directory} REALPATH)
    foreach(forbidden IN ITEMS ${shell_dir} ${shell_build_dir})
        string(FIND "${real}/" "${forbidden}/" at)
        if(at EQUAL 0)
            list(APPEND faults "the watch target's include directories hold the shell's ${directory}")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n" report)
    message(FATAL_ERROR "${report}")
endif()
list(LENGTH watch_files file_count)
list(LENGTH directories directory_count)
message(STATUS "watch/: ${file_count} files, ${directory_count} include directories, nothing of the shell")
