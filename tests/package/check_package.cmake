# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Makes the user's package as the package target does, into WORK, and checks
# it and the DLL it ships:
#   cmake -DMAKE_PACKAGE=<cmake/makepackage.cmake> -DZIP=… -DGIT=… -DTOUCH=…
#         -DWORK=<folder> -DNAME=bonavo-<version>-<system>
#         -DLIBRARY=<the plugin DLL> [-DDEBUG_FILE=<its debug file>]
#         -DOBJDUMP=<objdump> -DSOURCE_DIR=<source tree> -DBINARY_DIR=<build>
#         -DQT_DIRS=<Qt's prefix>|<its include folder>|<its library folder>
#         -DGUIDES=<guide>|<guide>… -P check_package.cmake
# The archive must hold exactly the DLL, byte for byte the one the tests
# load, the user guides, byte for byte as in the tree, and SHA256SUMS with
# the DLL's line as sha256sum writes it. The DLL must carry no debug
# information but a link to its debug file, which lies beside the archive
# and holds it; no time stamp in its PE header; and, neither the DLL nor
# the debug file, no path of the source, build or Qt folders.

cmake_policy(VERSION 3.16)
get_filename_component(cmake_folder "${MAKE_PACKAGE}" DIRECTORY)
include(${cmake_folder}/guidetext.cmake)

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DLIBRARY=${LIBRARY} -DDEBUG_FILE=${DEBUG_FILE}
    "-DGUIDES=${GUIDES}" -DNAME=${NAME} -DSOURCE_DIR=${SOURCE_DIR}
    -DZIP=${ZIP} -DGIT=${GIT} -DTOUCH=${TOUCH} -DOUT=${WORK} -P "${MAKE_PACKAGE}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    fail("the package was not made (${status}):\n${output}")
endif()
set(archive ${NAME}.zip)
file(GLOB made RELATIVE "${WORK}" "${WORK}/*")
set(expected ${archive})
if(DEBUG_FILE)
    list(APPEND expected ${NAME}.dll.debug)
endif()
list(SORT made)
list(SORT expected)
if(NOT made STREQUAL expected)
    fail("the package made \"${made}\", expected \"${expected}\"")
endif()
set(zip "${WORK}/${archive}")

string(REPLACE "|" ";" guides "${GUIDES}")
get_filename_component(library_name "${LIBRARY}" NAME)
set(expected SHA256SUMS ${library_name})
foreach(guide IN LISTS guides)
    bonavo_guide_text("${guide}" name text)
    list(APPEND expected ${name})
endforeach()
list(SORT expected)

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}"
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
if(NOT status EQUAL 0)
    fail("cannot list ${zip}:\n${listing}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
if(NOT entries STREQUAL expected)
    string(REPLACE ";" " " entries "${entries}")
    string(REPLACE ";" " " expected "${expected}")
    fail("${archive} holds: ${entries}\nexpected exactly, in this order: ${expected}")
endif()

set(unpacked "${WORK}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}"
    WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    fail("cannot unpack ${zip}:\n${output}")
endif()

file(SHA256 "${LIBRARY}" built)
file(SHA256 "${unpacked}/${library_name}" packed)
if(NOT packed STREQUAL built)
    fail("${library_name} in ${archive} is not the built ${LIBRARY}: sha256 ${packed}, built ${built}")
endif()
file(READ "${unpacked}/SHA256SUMS" sums)
if(NOT sums STREQUAL "${built}  ${library_name}\n")
    fail("SHA256SUMS reads \"${sums}\", expected \"${built}  ${library_name}\\n\"")
endif()
# Each guide is its Markdown as a text file for Windows, and stands alone:
# it names no file that the package does not hold.
foreach(guide IN LISTS guides)
    bonavo_guide_text("${guide}" name text)
    file(WRITE "${WORK}/expected-${name}" "${text}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/expected-${name}" "${unpacked}/${name}"
        RESULT_VARIABLE differ)
    if(differ)
        fail("${name} in ${archive} is not ${guide} as a text file for Windows (UTF-8 with a byte order mark, CR LF)")
    endif()
    file(STRINGS "${unpacked}/${name}" outside REGEX "[A-Za-z_./-]+[.](md|html?|cpp|h)([^A-Za-z]|$)|docs/|sources")
    if(outside)
        list(GET outside 0 first)
        fail("${name} points outside the package: \"${first}\"")
    endif()
endforeach()

# The DLL as shipped.
function(sections file variable)
    execute_process(COMMAND "${OBJDUMP}" -h "${file}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        fail("${OBJDUMP} -h ${file} failed:\n${output}")
    endif()
    string(REGEX MATCHALL "\n +[0-9]+ +[.][a-z_]+" found "${output}")
    list(TRANSFORM found REPLACE "^\n +[0-9]+ +" "")
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()
sections("${LIBRARY}" shipped)
list(FILTER shipped INCLUDE REGEX "^[.]debug_")
if(shipped)
    fail("${library_name} carries debug information: ${shipped}")
endif()
if(DEBUG_FILE)
    sections("${LIBRARY}" shipped)
    if(NOT ".gnu_debuglink" IN_LIST shipped)
        fail("${library_name} has no .gnu_debuglink to its debug file")
    endif()
    file(STRINGS "${LIBRARY}" link REGEX "^${library_name}[.]debug$")
    if(NOT link)
        fail("${library_name} does not name ${library_name}.debug")
    endif()
    sections("${WORK}/${NAME}.dll.debug" kept)
    if(NOT ".debug_info" IN_LIST kept OR NOT ".debug_line" IN_LIST kept)
        fail("${NAME}.dll.debug holds no debug information: ${kept}")
    endif()
endif()
# objdump tells the time in the machine's time zone.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 "${OBJDUMP}" -p "${LIBRARY}"
    OUTPUT_VARIABLE headers ERROR_QUIET)
if(NOT headers MATCHES "\nTime/Date[ \t]+Thu Jan  1 00:00:00 1970\n")
    string(REGEX MATCH "\nTime/Date[^\n]*" stamp "${headers}")
    fail("${library_name} has a time stamp in its PE header:${stamp}")
endif()
# Neither the DLL nor its debug file may name a folder of the build
# machine: the source tree, the build, Qt's. Their bytes would depend on
# where those lie.
string(REPLACE "|" ";" QT_DIRS "${QT_DIRS}")
set(shipped "${LIBRARY}")
if(DEBUG_FILE)
    list(APPEND shipped "${DEBUG_FILE}")
endif()
foreach(file IN LISTS shipped)
    get_filename_component(file_name "${file}" NAME)
    foreach(dir "${SOURCE_DIR}" "${BINARY_DIR}" ${QT_DIRS})
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${dir}")
        file(STRINGS "${file}" paths REGEX "${pattern}")
        if(paths)
            list(GET paths 0 first)
            fail("${file_name} names the build machine's ${dir}: \"${first}\"")
        endif()
    endforeach()
endforeach()
message(STATUS "${archive}: ${listing}; ${library_name} sha256 ${built}")
