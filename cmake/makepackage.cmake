# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Makes the user's package into the folder OUT:
#   cmake -DLIBRARY=<the plugin DLL> [-DDEBUG_FILE=<its debug file>]
#         -DGUIDES=<guide>|<guide>… -DNAME=bonavo-<version>-<system>
#         -DSOURCE_DIR=<the source tree> -DZIP=<zip> -DGIT=<git> -DTOUCH=<touch>
#         -DOUT=<folder> -P makepackage.cmake
# OUT/NAME.zip holds the DLL, the guides (as text files for Windows, see
# guidetext.cmake) and SHA256SUMS, each file with the
# same time and in the same order every time; OUT/NAME.dll.debug is a copy
# of the debug file. The time is SOURCE_DATE_EPOCH where that is set, else
# the time of the source tree's last commit; without either, no package.

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/guidetext.cmake)

foreach(tool ZIP TOUCH)
    if(NOT ${tool} OR ${tool} MATCHES "-NOTFOUND$")
        string(TOLOWER ${tool} name)
        fail("No package: ${name} not found (apt-get install ${name}), then configure again")
    endif()
endforeach()

# The files' time: SOURCE_DATE_EPOCH where it is set (the reproducible
# builds' convention, which wins), else the commit's. Without either there
# is no package: any other time (the clone's, the build's) would give
# another archive for the same commit without a word.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(epoch_from SOURCE_DATE_EPOCH)
if(epoch STREQUAL "")
    set(epoch_from "the commit")
    set(how "set SOURCE_DATE_EPOCH to the commit's time in seconds since 1970 (what `git log -1 --format=%ct` "
        "gives where git accepts the tree) and make the package again")
    if(NOT GIT OR GIT MATCHES "-NOTFOUND$")
        fail("No package: the commit's time is not to be had, as git is not found (apt-get install git, then "
            "configure again); or ${how}")
    endif()
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
        RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE git_error OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR epoch STREQUAL "")
        fail("No package: the commit's time is not to be had from ${SOURCE_DIR}: git says:\n${git_error}\n"
            "Mend that, or ${how}")
    endif()
endif()
if(NOT OUT)
    fail("No package: no folder (OUT) to make it in")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    fail("No package: \"${epoch}\" is no time in seconds since 1970 (from ${epoch_from})")
endif()

# The files go into a folder of their own, readable by all and with the
# commit's time; zip stores just that (-X: no owner, no other times).
set(stage "${OUT}/${NAME}")
file(REMOVE_RECURSE "${stage}" "${stage}-sums")
file(REMOVE "${OUT}/${NAME}.zip" "${OUT}/${NAME}.dll.debug")
file(MAKE_DIRECTORY "${stage}")
string(REPLACE "|" ";" guides "${GUIDES}")
get_filename_component(library_name "${LIBRARY}" NAME)
file(SHA256 "${LIBRARY}" sum)
# Written beside the folder, so that they are copied in with the same mode
# as the DLL, whatever the umask.
file(WRITE "${stage}-sums/SHA256SUMS" "${sum}  ${library_name}\n")
set(entries ${library_name} SHA256SUMS)
set(written "${stage}-sums/SHA256SUMS")
foreach(guide IN LISTS guides)
    bonavo_guide_text("${guide}" name text)
    file(WRITE "${stage}-sums/${name}" "${text}")
    list(APPEND written "${stage}-sums/${name}")
    list(APPEND entries ${name})
endforeach()
file(COPY "${LIBRARY}" ${written} DESTINATION "${stage}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${stage}-sums")

list(SORT entries)
execute_process(COMMAND "${TOUCH}" -d @${epoch} ${entries}
    WORKING_DIRECTORY "${stage}" RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    fail("No package: cannot set the files' time:\n${output}")
endif()
# zip writes local times: UTC, so that the archive does not depend on the
# machine's time zone.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 "${ZIP}" -X -q -D "${OUT}/${NAME}.zip" ${entries}
    WORKING_DIRECTORY "${stage}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    fail("No package: zip failed (${status}):\n${output}")
endif()
file(REMOVE_RECURSE "${stage}")
set(made "${OUT}/${NAME}.zip")
if(DEBUG_FILE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${DEBUG_FILE}" "${OUT}/${NAME}.dll.debug"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("No package: cannot copy ${DEBUG_FILE}")
    endif()
    string(APPEND made " and ${OUT}/${NAME}.dll.debug")
endif()
message(STATUS "Made ${made}")
