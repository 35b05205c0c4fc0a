# Makes the user's package with cpack into WORK and checks it:
#   cmake -DCPACK=… -DCONFIG=<build>/CPackConfig.cmake -DWORK=<folder>
#         -DARCHIVE=<expected file name> -DLIBRARY=<the plugin library>
#         -DGUIDES=<guide>|<guide>… [-DREFUSAL=<message>] -P check_package.cmake
# The archive must hold exactly the plugin library, byte for byte the one
# the tests load, the user guides, byte for byte as in the tree, and
# SHA256SUMS with the library's line as sha256sum writes it. With REFUSAL,
# cpack must refuse to make a package, make none, and say exactly that.

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" -G ZIP --config "${CONFIG}" -B "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(DEFINED REFUSAL)
    if(status EQUAL 0)
        fail("cpack made a package where it should refuse:\n${output}")
    endif()
    # CMake wraps a message's lines: compare the words.
    string(REGEX REPLACE "[ \t\r\n]+" " " words "${output}")
    string(FIND "${words}" "${REFUSAL}" at)
    if(at EQUAL -1)
        fail("cpack failed without saying \"${REFUSAL}\":\n${output}")
    endif()
    file(GLOB made "${WORK}/*.zip")
    if(made)
        fail("cpack refused but left ${made}")
    endif()
    return()
endif()

if(NOT status EQUAL 0)
    fail("cpack failed (${status}):\n${output}")
endif()
file(GLOB made RELATIVE "${WORK}" "${WORK}/*.zip")
if(NOT made STREQUAL ARCHIVE)
    fail("cpack made \"${made}\", expected \"${ARCHIVE}\"")
endif()
set(zip "${WORK}/${ARCHIVE}")

string(REPLACE "|" ";" guides "${GUIDES}")
get_filename_component(library_name "${LIBRARY}" NAME)
set(expected SHA256SUMS ${library_name})
foreach(guide IN LISTS guides)
    get_filename_component(name "${guide}" NAME)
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
list(SORT entries)
if(NOT entries STREQUAL expected)
    string(REPLACE ";" " " entries "${entries}")
    string(REPLACE ";" " " expected "${expected}")
    fail("${ARCHIVE} holds: ${entries}\nexpected exactly: ${expected}")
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
    fail("${library_name} in ${ARCHIVE} is not the built ${LIBRARY}: sha256 ${packed}, built ${built}")
endif()
file(READ "${unpacked}/SHA256SUMS" sums)
if(NOT sums STREQUAL "${built}  ${library_name}\n")
    fail("SHA256SUMS reads \"${sums}\", expected \"${built}  ${library_name}\\n\"")
endif()
foreach(guide IN LISTS guides)
    get_filename_component(name "${guide}" NAME)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${guide}" "${unpacked}/${name}"
        RESULT_VARIABLE differ)
    if(differ)
        fail("${name} in ${ARCHIVE} differs from ${guide}")
    endif()
endforeach()
message(STATUS "${ARCHIVE}: ${listing}; ${library_name} sha256 ${built}")
