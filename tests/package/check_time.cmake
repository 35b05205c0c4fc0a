# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Where the package's time comes from, one case a run:
#   cmake -DCASE=<case> -DMAKE_PACKAGE=<cmake/makepackage.cmake> -DZIP=… -DGIT=…
#         -DTOUCH=… -DSOURCE_DIR=<this source tree> -DWORK=<folder> -P check_time.cmake
# SOURCE_DATE_EPOCH wins over the commit; without either the package step
# fails, with git's own words and how to set SOURCE_DATE_EPOCH, and makes
# nothing: another time would give another archive without a word.

cmake_policy(VERSION 3.16)

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out" "${WORK}/tree")
file(WRITE "${WORK}/bonavo.dll" "not a DLL, only bytes to package\n")
file(WRITE "${WORK}/guide.md" "a guide\n")

# make_package(EPOCH TREE): runs the package step with SOURCE_DATE_EPOCH set
# to EPOCH ("-" for unset) on TREE; sets status and output.
function(make_package epoch tree)
    if(epoch STREQUAL "-")
        set(env_epoch --unset=SOURCE_DATE_EPOCH)
    else()
        set(env_epoch SOURCE_DATE_EPOCH=${epoch})
    endif()
    # git looks no higher than the work folder for a repository, so that a
    # tree that is none is not taken for part of the tree around it.
    get_filename_component(ceiling "${WORK}" DIRECTORY)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env_epoch} GIT_CEILING_DIRECTORIES=${ceiling}
        "${CMAKE_COMMAND}" -DLIBRARY=${WORK}/bonavo.dll "-DGUIDES=${WORK}/guide.md" -DNAME=bonavo-check
        -DSOURCE_DIR=${tree} -DZIP=${ZIP} -DGIT=${GIT} -DTOUCH=${TOUCH} -DOUT=${WORK}/out -P "${MAKE_PACKAGE}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(status ${status} PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

# The time every file of the archive carries, read back in UTC (zip stores
# the time as local time; the package is made in UTC).
function(archive_times out)
    file(REMOVE_RECURSE "${WORK}/unpacked")
    file(MAKE_DIRECTORY "${WORK}/unpacked")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 "${CMAKE_COMMAND}" -E tar xf
        "${WORK}/out/bonavo-check.zip" WORKING_DIRECTORY "${WORK}/unpacked" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("bonavo-check.zip does not unpack")
    endif()
    set(times)
    foreach(name bonavo.dll SHA256SUMS guide.md)
        file(TIMESTAMP "${WORK}/unpacked/${name}" time "%s" UTC)
        list(APPEND times ${time})
    endforeach()
    list(REMOVE_DUPLICATES times)
    set(${out} ${times} PARENT_SCOPE)
endfunction()

# expect_refused(TEXT...): the step failed, with TEXT in its words, and
# made no archive. CMake lays a message out in lines of its own, so the
# words are compared with every run of blanks and line ends as one blank.
function(expect_refused)
    if(status EQUAL 0)
        fail("the package was made; expected it refused:\n${output}")
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
    foreach(text IN LISTS ARGN)
        string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
        string(FIND "${said}" "${text}" at)
        if(at EQUAL -1)
            fail("the refusal does not say \"${text}\":\n${output}")
        endif()
    endforeach()
    if(EXISTS "${WORK}/out/bonavo-check.zip")
        fail("a refused package left bonavo-check.zip")
    endif()
endfunction()

set(how "set SOURCE_DATE_EPOCH to the commit's time in seconds since 1970")
if(CASE STREQUAL "epoch wins over the commit")
    make_package(1234567890 "${SOURCE_DIR}")
    if(NOT status EQUAL 0)
        fail("no package (${status}):\n${output}")
    endif()
    archive_times(times)
    if(NOT times STREQUAL "1234567890")
        fail("the archive's files carry ${times}, not SOURCE_DATE_EPOCH's 1234567890")
    endif()
elseif(CASE STREQUAL "the commit's time")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("this source tree has no commit to check against")
    endif()
    make_package(- "${SOURCE_DIR}")
    if(NOT status EQUAL 0)
        fail("no package (${status}):\n${output}")
    endif()
    archive_times(times)
    # An archive's times go in steps of two seconds, an odd one rounded up.
    math(EXPR stored "${commit} + ${commit} % 2")
    if(NOT times STREQUAL stored)
        fail("the archive's files carry ${times}, not the commit's ${commit} (stored as ${stored})")
    endif()
elseif(CASE STREQUAL "a tree that is no repository")
    make_package(- "${WORK}/tree")
    expect_refused("No package: the commit's time is not to be had from ${WORK}/tree: git says:\nfatal: not a git repository"
        "Mend that, or ${how}")
elseif(CASE STREQUAL "a tree git refuses")
    # A repository another user owns, as a container running as root sees a
    # runner's checkout: git refuses it. Only root can make one here.
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0")
        message("SKIP: only root can hand a repository to another user")
        return()
    endif()
    execute_process(COMMAND "${GIT}" init -q "${WORK}/tree" RESULT_VARIABLE status)
    execute_process(COMMAND chown -R 65534 "${WORK}/tree" RESULT_VARIABLE chowned)
    if(NOT status EQUAL 0 OR NOT chowned EQUAL 0)
        fail("no repository of another user made in ${WORK}/tree")
    endif()
    make_package(- "${WORK}/tree")
    expect_refused("git says:\nfatal: detected dubious ownership in repository" "Mend that, or ${how}")
elseif(CASE STREQUAL "an epoch that is no time")
    make_package(yesterday "${SOURCE_DIR}")
    expect_refused("No package: \"yesterday\" is no time in seconds since 1970 (from SOURCE_DATE_EPOCH)")
else()
    fail("no such case: ${CASE}")
endif()
