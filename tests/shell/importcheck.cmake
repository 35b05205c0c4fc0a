# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Reads the symbols the plugin library takes from QtCore and fails on any
# that a list kept in the tree does not name. The messenger's QtCore is
# older than most Qts the plugin is built against, so each name on the list
# has been checked by hand against the oldest Qt 4 the plugin supports (the
# list's head says how); a new call into QtCore fails here until someone has
# checked it too.
#
#   cmake -DLIBRARY=libbonavo.so -DNM=nm -DQTCORE=libQtCore.so
#         -DQT_VERSION=4.8.7 -DLIST=imports.txt -P importcheck.cmake
#   cmake -DLIBRARY=bonavo.dll -DOBJDUMP=objdump -DCXXFILT=c++filt
#         -DQTCORE=QtCore4.dll -DQT_VERSION=4.8.7 -DLIST=imports.txt -P importcheck.cmake
#   cmake -DLIBRARY=bonavo.dll -DOBJDUMP=objdump -DUNDNAME=llvm-undname
#         -DQTCORE=QtCore4.dll -DQT_VERSION=4.6.4 -DLIST=imports.txt -P importcheck.cmake
#
# An ELF library's undefined dynamic symbols name no library, so those that
# QTCORE exports count; a DLL's import table names QTCORE itself. The names
# are compared demangled, as `nm -C` and `c++filt` print them, without their
# symbol versions; names in MSVC's decoration as llvm-undname prints them
# (UNDNAME in place of CXXFILT). An entry "4.7: NAME" is one that only the inline code of
# the headers of Qt 4.7 and later calls: it is accepted in a build against
# such a Qt, and tells that the library then needs that Qt at least.

# run(VAR COMMAND...): the standard output of COMMAND (a pipe where it holds
# more than one COMMAND), or a stop that names what failed.
function(run var)
    execute_process(${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${status}): ${errors}")
    endif()
    string(REPLACE "\n" ";" output "${output}")
    set(${var} "${output}" PARENT_SCOPE)
endfunction()

# elf_symbols(FILE OPTION VAR): the demangled dynamic symbols of FILE that
# nm lists with OPTION (--defined-only, --undefined-only).
function(elf_symbols file option var)
    run(lines COMMAND "${NM}" -D -C ${option} "${file}")
    set(names)
    foreach(line IN LISTS lines)
        # "<value or blanks> <type> <name>[@version]"
        if(line MATCHES "^[ 0-9a-fA-F]* [A-Za-z] (.+)$")
            string(REGEX REPLACE "@.*$" "" name "${CMAKE_MATCH_1}")
            list(APPEND names "${name}")
        endif()
    endforeach()
    set(${var} "${names}" PARENT_SCOPE)
endfunction()

# undecorated(VAR NAMES): the C++ NAMES in MSVC's decoration (each begins
# with "?") as llvm-undname prints them; it answers each with the name, its
# reading and an empty line.
function(undecorated var)
    string(REPLACE ";" "\n" names "${ARGN}")
    set(input "${CMAKE_CURRENT_BINARY_DIR}/importcheck-names.txt")
    file(WRITE "${input}" "${names}\n")
    run(lines COMMAND "${UNDNAME}" INPUT_FILE "${input}")
    file(REMOVE "${input}")
    set(read)
    set(next FALSE)
    foreach(line IN LISTS lines)
        if(next)
            list(APPEND read "${line}")
            set(next FALSE)
        elseif(line MATCHES "^[?]")
            set(next TRUE)
        endif()
    endforeach()
    set(${var} "${read}" PARENT_SCOPE)
endfunction()

# pe_imports(VAR): the demangled names that LIBRARY's import table takes from
# QTCORE.
function(pe_imports var)
    if(UNDNAME)
        run(lines COMMAND "${OBJDUMP}" -p "${LIBRARY}")
    else()
        run(lines COMMAND "${OBJDUMP}" -p "${LIBRARY}" COMMAND "${CXXFILT}")
    endif()
    string(TOLOWER "${QTCORE}" qtcore)
    set(names)
    set(in_qtcore FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "DLL Name: (.+)$")
            string(TOLOWER "${CMAKE_MATCH_1}" dll)
            string(COMPARE EQUAL "${dll}" "${qtcore}" in_qtcore)
        elseif(in_qtcore AND line MATCHES "^\t[0-9a-fA-F]+\t +[0-9]+  (.+)$")
            # "<address> <hint> <name>"
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(UNDNAME)
        set(decorated ${names})
        list(FILTER decorated INCLUDE REGEX "^[?]")
        list(FILTER names EXCLUDE REGEX "^[?]")
        undecorated(decorated ${decorated})
        list(APPEND names ${decorated})
    endif()
    set(${var} "${names}" PARENT_SCOPE)
endfunction()

set(imported)
if(LIBRARY MATCHES "\\.[dD][lL][lL]$")
    pe_imports(imported)
else()
    elf_symbols("${QTCORE}" --defined-only exported)
    elf_symbols("${LIBRARY}" --undefined-only undefined)
    foreach(name IN LISTS exported)
        set("exported:${name}" TRUE)
    endforeach()
    foreach(name IN LISTS undefined)
        if(DEFINED "exported:${name}")
            list(APPEND imported "${name}")
        endif()
    endforeach()
endif()
list(REMOVE_DUPLICATES imported)

file(STRINGS "${LIST}" entries)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "#.*$" "" entry "${entry}")
    string(STRIP "${entry}" entry)
    set(since)
    if(entry MATCHES "^([0-9]+\\.[0-9]+): *(.+)$")
        set(since ${CMAKE_MATCH_1})
        set(entry "${CMAKE_MATCH_2}")
        if(QT_VERSION VERSION_LESS since)
            continue()
        endif()
    endif()
    if(entry)
        set("listed:${entry}" TRUE)
        set("since:${entry}" "${since}")
    endif()
endforeach()

set(unlisted)
set(needs 0)
foreach(name IN LISTS imported)
    if(NOT DEFINED "listed:${name}")
        list(APPEND unlisted "${name}")
    else()
        set(since "since:${name}")
        if("${${since}}" VERSION_GREATER needs)
            set(needs "${${since}}")
            set(needed_by "${name}")
        endif()
    endif()
endforeach()
list(LENGTH imported count)
if(count EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} takes nothing from ${QTCORE}: the wrong QtCore, or not the plugin")
endif()

get_filename_component(library_name "${LIBRARY}" NAME)
if(unlisted)
    list(LENGTH unlisted unlisted_count)
    list(JOIN unlisted "\n  " names)
    message(FATAL_ERROR "${library_name} takes ${unlisted_count} symbols from QtCore that ${LIST} "
        "does not list:\n  ${names}\n"
        "The messenger's QtCore may be older than this one: check each against the oldest Qt 4 the "
        "plugin supports, as the list's head says, before adding it there.")
endif()
message("${library_name} takes ${count} symbols from QtCore, each listed in ${LIST}")
if(needs VERSION_GREATER 0)
    message("Built against Qt ${QT_VERSION}, it needs Qt ${needs} or later (${needed_by})")
endif()
