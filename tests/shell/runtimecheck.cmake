# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Fails unless each image takes the C runtime it is said to, and no other:
#   cmake -DOBJDUMP=<objdump> -DEXPECTED=<image>=<runtime DLL>;... -P runtimecheck.cmake
# A Visual C++ runtime is msvcr*.dll or the UCRT's ucrtbase.dll; a test that
# pairs images on two runtimes shows nothing if the link put them on one.
foreach(pair IN LISTS EXPECTED)
    string(REGEX MATCH "^(.+)=([^=]+)$" pair "${pair}")
    set(image "${CMAKE_MATCH_1}")
    set(wanted "${CMAKE_MATCH_2}")
    execute_process(COMMAND "${OBJDUMP}" -p "${image}" RESULT_VARIABLE status OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${image} failed (${status}): ${errors}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" names "${listing}")
    set(runtimes)
    foreach(name IN LISTS names)
        string(REGEX REPLACE "^DLL Name: " "" name "${name}")
        string(TOLOWER "${name}" name)
        if(name MATCHES "^(msvcr[0-9]*|ucrtbase)[.]dll$")
            list(APPEND runtimes "${name}")
        endif()
    endforeach()
    get_filename_component(image_name "${image}" NAME)
    if(NOT runtimes STREQUAL wanted)
        message(FATAL_ERROR "${image} takes the C runtime \"${runtimes}\", not ${wanted} alone")
    endif()
    message("${image_name}: ${wanted}")
endforeach()
