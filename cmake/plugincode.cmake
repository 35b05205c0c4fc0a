# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# bonavo_plugin_code(TARGET): how every static library of the plugin's code
# is built: bonavo_watch in watch/, the birthday watch, and bonavo_ownfile,
# bonavo_log and bonavo_internal in shell/, the plugin shell. The plugin
# library is made of them.
function(bonavo_plugin_code target)
    # The messenger's libraries (host/ and nothing of the stand-in's control
    # side) ahead of QtCore, so that in the stand-in the host's clock is the
    # one the plugin reads.
    target_link_libraries(${target} PUBLIC kelvo_roster kelvo_plugin kelvo_data ${BONAVO_QT_CORE})
    bonavo_plugin_flags(${target})
endfunction()

# bonavo_plugin_flags(TARGET): the plugin's code's flags alone, for a part
# of it that links neither Qt nor the messenger (the own-file check).
function(bonavo_plugin_flags target)
    target_link_libraries(${target} PRIVATE bonavo_build_flags)
    # The code is the plugin library's: what it exports is marked for export.
    target_compile_definitions(${target} PRIVATE BONAVO_BUILD_LIBRARY QT_NO_CAST_FROM_BYTEARRAY)
    set_target_properties(${target} PROPERTIES
        CXX_STANDARD ${BONAVO_PLUGIN_CXX_STANDARD}
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(BONAVO_FUZZ)
        # The fuzzer loads the library afresh for every input.
        # AddressSanitizer keeps a record of every global of every library
        # ever loaded and never drops it at unload, so a long run would grow
        # by the plugin's globals at each load; they go unwatched here, its
        # heap and stack stay watched.
        target_compile_options(${target} PRIVATE -mllvm -asan-globals=0)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
        # Unique symbols would pin the library in memory after dlclose(); the
        # messenger unloads plugins and their static objects must go with
        # them.
        target_compile_options(${target} PRIVATE -fno-gnu-unique)
    endif()
    target_compile_options(${target} PRIVATE ${BONAVO_PLUGIN_OPTIONS})
    # One commit makes one DLL: a date or time compiled in (__DATE__,
    # __TIME__, __TIMESTAMP__) would differ from build to build, in every
    # build, so every build refuses it (tests/shell: plugin-date-time).
    if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
        target_compile_options(${target} PRIVATE -Werror=date-time)
    endif()
    bonavo_release_code(${target})
endfunction()
