# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# What every image of the msvc32 build links, made by the build itself
# (cmake/toolchains/clang-msvc2008-i686.cmake): MSVC's static runtime part
# and the import libraries that a Visual C++ installation brings.
#
# - The startup code: bonavo_msvc_dllcrt for a DLL (its own atexit table,
#   run when it is unloaded), bonavo_msvc_execrt and bonavo_msvc_wexecrt
#   for a program (main, wmain); the linker takes the entry point it needs
#   from them.
# - bonavo_msvc_support: what objects in MSVC's ABI refer to and msvcr90.dll
#   does not export, and the one function of libc++'s library that its
#   headers call here.
# - msvcr90.lib, written at configure time from the export table of Wine's
#   msvcr90.dll (the DLL a user's Windows has from Microsoft's
#   redistributable exports the same names), and MinGW-w64's import
#   libraries of Windows' own DLLs.
#
# Linked through bonavo_build_flags, by the kind of the target that links
# it. Read from cmake/buildflags.cmake.

enable_language(C)
set(bonavo_msvc_crt ${CMAKE_CURRENT_LIST_DIR}/crt)
add_library(bonavo_msvc_dllcrt STATIC ${bonavo_msvc_crt}/dllcrt.c ${bonavo_msvc_crt}/initializers.h)
add_library(bonavo_msvc_execrt STATIC ${bonavo_msvc_crt}/execrt.c ${bonavo_msvc_crt}/initializers.h)
add_library(bonavo_msvc_wexecrt STATIC ${bonavo_msvc_crt}/execrt.c ${bonavo_msvc_crt}/initializers.h)
target_compile_definitions(bonavo_msvc_wexecrt PRIVATE BONAVO_WIDE_MAIN)
add_library(bonavo_msvc_support STATIC ${bonavo_msvc_crt}/support.c ${bonavo_msvc_crt}/typeinfo.cpp)
foreach(target bonavo_msvc_dllcrt bonavo_msvc_execrt bonavo_msvc_wexecrt bonavo_msvc_support)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endforeach()

# bonavo_msvc_runtime_library(RUNTIME): the import library of Wine's
# RUNTIME.dll (msvcr90, msvcr100, ...), BINARY_DIR/msvc/RUNTIME.lib, made at
# configure time: a .def of every name the DLL exports, its data marked
# DATA, given to llvm-dlltool, which adds the underscore of cdecl names on
# x86.
find_program(BONAVO_LLVM_READOBJ NAMES llvm-readobj-14 llvm-readobj REQUIRED)
find_program(BONAVO_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
function(bonavo_msvc_runtime_library runtime)
    set(library ${CMAKE_BINARY_DIR}/msvc/${runtime}.lib)
    find_file(BONAVO_WINE_${runtime} ${runtime}.dll PATHS /usr/lib/i386-linux-gnu/wine/i386-windows
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
        DOC "Wine's ${runtime}.dll, whose exports make the import library")
    set(dll ${BONAVO_WINE_${runtime}})
    if(NOT dll)
        message(FATAL_ERROR "Wine's 32-bit ${runtime}.dll not found (apt-get install wine32), then configure again")
    endif()
    if(EXISTS ${library} AND NOT dll IS_NEWER_THAN ${library})
        return()
    endif()
    execute_process(COMMAND ${BONAVO_LLVM_READOBJ} --sections --coff-exports ${dll}
        OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "llvm-readobj cannot read ${dll} (${status})")
    endif()
    # Code lies in .text; an export whose address lies in the export table
    # itself is a forwarder to another DLL's function (msvcr90's __threadid
    # to kernel32's GetCurrentThreadId).
    foreach(section text edata)
        string(REGEX MATCH "Name: \\.${section}[^\n]*\n[^\n]*VirtualSize: (0x[0-9A-F]+)\n[^\n]*VirtualAddress: (0x[0-9A-F]+)"
            found "${listing}")
        if(NOT found)
            message(FATAL_ERROR "no .${section} section in ${dll}")
        endif()
        math(EXPR ${section}_begin "${CMAKE_MATCH_2}")
        math(EXPR ${section}_end "${CMAKE_MATCH_2} + ${CMAKE_MATCH_1}")
    endforeach()
    string(REGEX MATCHALL "Name: [^\n]+\n *RVA: 0x[0-9A-F]+" exports "${listing}")
    set(def "LIBRARY ${runtime}.dll\nEXPORTS\n")
    foreach(export IN LISTS exports)
        string(REGEX MATCH "Name: ([^\n]+)\n *RVA: (0x[0-9A-F]+)" export "${export}")
        set(kind)
        math(EXPR rva "${CMAKE_MATCH_2}")
        if((rva LESS text_begin OR NOT rva LESS text_end) AND (rva LESS edata_begin OR NOT rva LESS edata_end))
            set(kind " DATA")
        endif()
        string(APPEND def "  ${CMAKE_MATCH_1}${kind}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/msvc/${runtime}.def "${def}")
    execute_process(COMMAND ${BONAVO_LLVM_DLLTOOL} -m i386 -k -d ${CMAKE_BINARY_DIR}/msvc/${runtime}.def
        -l ${library} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "llvm-dlltool cannot make ${runtime}.lib (${status}): ${errors}")
    endif()
endfunction()
bonavo_msvc_runtime_library(msvcr90)

set(bonavo_msvc_libraries)
foreach(dll kernel32 user32 shell32 advapi32 ole32 uuid ws2_32)
    find_library(BONAVO_WIN32_${dll} NAMES lib${dll}.a PATHS /usr/${BONAVO_MINGW_PREFIX}/lib
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
        DOC "MinGW-w64's import library of ${dll}.dll")
    if(NOT BONAVO_WIN32_${dll})
        message(FATAL_ERROR "lib${dll}.a not found in /usr/${BONAVO_MINGW_PREFIX}/lib "
            "(apt-get install mingw-w64-i686-dev), then configure again")
    endif()
    list(APPEND bonavo_msvc_libraries ${BONAVO_WIN32_${dll}})
endforeach()
foreach(target bonavo_msvc_dllcrt bonavo_msvc_execrt bonavo_msvc_wexecrt bonavo_msvc_support)
    target_link_libraries(${target} INTERFACE ${bonavo_msvc_libraries})
endforeach()

# The C runtime is msvcr90 but where a target names another in its property
# BONAVO_MSVC_RUNTIME (bonavo_msvc_runtime_copy below).
set(bonavo_runtime "$<TARGET_PROPERTY:BONAVO_MSVC_RUNTIME>")
set(bonavo_other_runtime "$<BOOL:${bonavo_runtime}>")
set(bonavo_target_type "$<TARGET_PROPERTY:TYPE>")
target_link_libraries(bonavo_build_flags INTERFACE
    "$<IF:${bonavo_other_runtime},${CMAKE_BINARY_DIR}/msvc/${bonavo_runtime}.lib,${CMAKE_BINARY_DIR}/msvc/msvcr90.lib>"
    "$<$<STREQUAL:${bonavo_target_type},EXECUTABLE>:bonavo_msvc_execrt;bonavo_msvc_wexecrt>"
    "$<$<STREQUAL:${bonavo_target_type},SHARED_LIBRARY>:bonavo_msvc_dllcrt>"
    "$<$<STREQUAL:${bonavo_target_type},MODULE_LIBRARY>:bonavo_msvc_dllcrt>"
    bonavo_msvc_support)
# Each image names msvcr90.dll's assembly in its manifest, as MSVC 2008's
# linker writes it: Windows loads msvcr90.dll from the side-by-side store only
# for an image that asks for it there.
set(bonavo_vc90_assembly "type='win32' name='Microsoft.VC90.CRT' version='9.0.21022.8' processorArchitecture='x86' publicKeyToken='1fc8b3b9a1e18e3b'")
target_link_options(bonavo_build_flags INTERFACE
    "$<$<NOT:${bonavo_other_runtime}>:LINKER:/manifest:embed>"
    "$<$<NOT:${bonavo_other_runtime}>:LINKER:/manifestdependency:${bonavo_vc90_assembly}>")

# bonavo_msvc_runtime_copy(TARGET RUNTIME): TARGET linked once more, from
# its own objects and with its own libraries, against the C runtime RUNTIME
# (msvcr100, ...) in place of msvcr90: TARGET_RUNTIME, of TARGET's file name,
# in bin/RUNTIME/. A program there finds the copies of the DLLs beside it
# first, and Qt's DLLs, on msvcr90, where they are.
function(bonavo_msvc_runtime_copy target runtime)
    bonavo_msvc_runtime_library(${runtime})
    get_target_property(type ${target} TYPE)
    set(copy ${target}_${runtime})
    if(type STREQUAL "EXECUTABLE")
        add_executable(${copy} $<TARGET_OBJECTS:${target}>)
    elseif(type STREQUAL "MODULE_LIBRARY")
        add_library(${copy} MODULE $<TARGET_OBJECTS:${target}>)
    else()
        add_library(${copy} SHARED $<TARGET_OBJECTS:${target}>)
    endif()
    # The list as TARGET's own, so that what it says in generator
    # expressions ($<LINK_LIBRARY:WHOLE_ARCHIVE,...>) is said again.
    get_target_property(libraries ${target} LINK_LIBRARIES)
    target_link_libraries(${copy} PRIVATE ${libraries})
    set_target_properties(${copy} PROPERTIES
        OUTPUT_NAME $<TARGET_FILE_BASE_NAME:${target}>
        PREFIX ""
        LINKER_LANGUAGE CXX
        AUTOMOC OFF
        BONAVO_MSVC_RUNTIME ${runtime}
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime}
        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/msvc/${runtime})
endfunction()
