# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# The messenger's three plugin libraries from its SDK folder (BONAVO_SDK), in
# place of the stand-in host's: targets of the same names, so that the
# plugin is built exactly as the tested build builds it. The folder holds
# the host's headers (in include/ or at its top) and the import libraries of
# kelvo_data, kelvo_plugin and kelvo_roster (in lib/ or at its top).
find_path(BONAVO_SDK_INCLUDE_DIR kelvoplugin.h
    PATHS ${BONAVO_SDK} PATH_SUFFIXES include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT BONAVO_SDK_INCLUDE_DIR)
    message(FATAL_ERROR "BONAVO_SDK: no kelvoplugin.h in ${BONAVO_SDK}/include or ${BONAVO_SDK}")
endif()
foreach(library kelvo_data kelvo_plugin kelvo_roster)
    find_library(BONAVO_SDK_${library} ${library}
        PATHS ${BONAVO_SDK} PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT BONAVO_SDK_${library})
        message(FATAL_ERROR "BONAVO_SDK: no import library of ${library} in ${BONAVO_SDK}/lib or ${BONAVO_SDK}")
    endif()
    add_library(${library} UNKNOWN IMPORTED)
    set_target_properties(${library} PROPERTIES
        IMPORTED_LOCATION ${BONAVO_SDK_${library}}
        INTERFACE_INCLUDE_DIRECTORIES ${BONAVO_SDK_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES ${BONAVO_QT_CORE})
endforeach()
message(STATUS "Building the plugin alone, against the messenger's SDK in ${BONAVO_SDK}")
