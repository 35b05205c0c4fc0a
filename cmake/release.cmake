# The plugin DLL as it is shipped, built by MinGW: bonavo_release_library(TARGET)
# for the library, bonavo_release_code(TARGET) for each target whose code goes
# into it.
#
# - Optimised (the build type's -O2) and built with debug information, which
#   the link step then moves into a file of its own beside the DLL,
#   bonavo.dll.debug: the DLL that the tests load and the package holds
#   carries none, and names that file in its .gnu_debuglink section, so a
#   crash address from a user's machine can still be read with gdb or
#   addr2line.
# - No path of the build machine: the source and build folders are mapped to
#   fixed names in __FILE__ and in the debug information.
# - No link time: the PE header's time stamp is left at zero.
#
# Two builds of one commit, in folders of any names, then make the same bytes.

function(bonavo_release_code target)
    if(NOT MINGW)
        return()
    endif()
    # GCC takes the last matching map: the build folder may lie inside the
    # source folder.
    target_compile_options(${target} PRIVATE
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/bonavo"
        "-ffile-prefix-map=${CMAKE_BINARY_DIR}=/bonavo/build")
endfunction()

function(bonavo_release_library target)
    if(NOT MINGW)
        return()
    endif()
    bonavo_release_code(${target})
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    # The debug file goes first, then the DLL loses its debug sections and
    # gains the link to it (by name only, so it may move with the DLL).
    # objcopy writes the time it runs into the PE header it writes out,
    # unless SOURCE_DATE_EPOCH gives another.
    set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
        COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
