# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The plugin DLL as it is shipped, built by MinGW or in MSVC's ABI (the
# msvc32 build): bonavo_release_library(TARGET) for the library,
# bonavo_release_code(TARGET) for each target whose code goes into it.
#
# - Optimised (the build type's -O2) and built with debug information, which
#   the link step then moves into a file of its own beside the DLL,
#   bonavo.dll.debug: the DLL that the tests load and the package holds
#   carries none, and names that file in its .gnu_debuglink section, so a
#   crash address from a user's machine can still be read with gdb or
#   addr2line.
# - No path of the build machine: the source and build folders and Qt's are
#   mapped to fixed names in __FILE__ and in the debug information.
# - No link time: the PE header's time stamp is left at zero.
#
# In MSVC's ABI the debug information is DWARF too, not the PDB that
# Windows' debuggers read: clang 14 writes every object's whole command line
# (the source, build and Qt folders in it) into its CodeView records, which
# no option of it leaves out, so a PDB would differ from folder to folder.
# DWARF keeps to the maps, and llvm-symbolizer, gdb and addr2line read it.
#
# Two builds of one commit, in folders of any names and with the same Qt in
# folders of any names, then make the same bytes.

function(bonavo_release_code target)
    if(NOT MINGW AND NOT BONAVO_MSVC_ABI)
        return()
    endif()
    # GCC takes the last matching map: the build folder may lie inside the
    # source folder, and Qt inside either. Qt's headers reach the debug
    # information (the inline code of its classes, their file names), so
    # Qt's folders are mapped too: the include folder and, where it lies
    # elsewhere, the prefix and the library folder.
    get_filename_component(qt_bin "${QT_QMAKE_EXECUTABLE}" DIRECTORY)
    get_filename_component(qt_prefix "${qt_bin}" DIRECTORY)
    set(qt_maps)
    if(qt_prefix)
        list(APPEND qt_maps "-ffile-prefix-map=${qt_prefix}=/qt")
    endif()
    foreach(folder include:${QT_INCLUDE_DIR} lib:${QT_LIBRARY_DIR})
        string(REGEX MATCH "^[a-z]+" name "${folder}")
        string(REGEX REPLACE "^[a-z]+:" "" path "${folder}")
        if(path)
            list(APPEND qt_maps "-ffile-prefix-map=${path}=/qt/${name}")
        endif()
    endforeach()
    target_compile_options(${target} PRIVATE
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/bonavo"
        "-ffile-prefix-map=${CMAKE_BINARY_DIR}=/bonavo/build"
        ${qt_maps})
    if(BONAVO_MSVC_ABI)
        # In MSVC's ABI an anonymous namespace is named by a hash of the
        # source file's path as the compiler is given it, which no map
        # changes: the launcher gives it relative to the build folder.
        target_compile_options(${target} PRIVATE -gdwarf-4)
        set_target_properties(${target} PROPERTIES
            C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/toolchains/msvc/relative-source.sh
            CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/toolchains/msvc/relative-source.sh)
    endif()
endfunction()

function(bonavo_release_library target)
    if(NOT MINGW AND NOT BONAVO_MSVC_ABI)
        return()
    endif()
    bonavo_release_code(${target})
    set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    # The debug file goes first, then the DLL loses its debug sections and
    # gains the link to it (by name only, so it may move with the DLL).
    set(keep_debug ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug)
    if(BONAVO_MSVC_ABI)
        # The startup code and support library go into the DLL too. lld-link
        # keeps the DWARF sections (/debug:dwarf, no PDB) and writes a debug
        # directory, which llvm-objcopy cannot leave out of a file of the
        # debug sections alone: the debug file is the whole DLL as linked.
        foreach(part bonavo_msvc_dllcrt bonavo_msvc_support)
            bonavo_release_code(${part})
        endforeach()
        target_link_options(${target} PRIVATE LINKER:/debug:dwarf LINKER:/timestamp:0)
        set(keep_debug ${CMAKE_COMMAND} -E copy $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug)
    else()
        # objcopy writes the time it runs into the PE header it writes out,
        # unless SOURCE_DATE_EPOCH gives another.
        target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${keep_debug}
        COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
