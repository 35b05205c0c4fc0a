# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Prints the build folder of a configure preset, relative to the source
# folder, as CMake reads CMakePresets.json (its binaryDir, or the nearest
# one its presets inherit):
#   cmake -DPRESET=<name> -P cmake/presetdir.cmake
# For the scripts, which would otherwise read the JSON with a pattern.
cmake_minimum_required(VERSION 3.19)

get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(READ "${source_dir}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)

function(binary_dir name out)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON preset_name GET "${presets}" configurePresets ${i} name)
        if(NOT preset_name STREQUAL name)
            continue()
        endif()
        string(JSON dir ERROR_VARIABLE none GET "${presets}" configurePresets ${i} binaryDir)
        if(NOT none)
            set(${out} "${dir}" PARENT_SCOPE)
            return()
        endif()
        string(JSON parent ERROR_VARIABLE none GET "${presets}" configurePresets ${i} inherits)
        if(none)
            message(FATAL_ERROR "the configure preset ${name} has no binaryDir")
        endif()
        # One preset or a list of them: the first that gives a folder.
        if(parent MATCHES "^\\[")
            string(JSON parent GET "${presets}" configurePresets ${i} inherits 0)
        endif()
        binary_dir("${parent}" dir)
        set(${out} "${dir}" PARENT_SCOPE)
        return()
    endforeach()
    message(FATAL_ERROR "no configure preset ${name} in CMakePresets.json")
endfunction()

binary_dir("${PRESET}" dir)
string(REPLACE "\${sourceDir}/" "" dir "${dir}")
string(REPLACE "\${presetName}" "${PRESET}" dir "${dir}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${dir}")
