# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# bonavo_build_flags: what every target of the project is compiled and
# linked with, as an interface target that each one links privately
# (target_link_libraries(TARGET PRIVATE bonavo_build_flags)) rather than
# options set for whole folders. The flags are the compiler's own: GCC and
# clang, the compilers this project is built and tested with, get the same
# spelling; another compiler gets none of them, and configuring says so.
add_library(bonavo_build_flags INTERFACE)

set(bonavo_gcc_like "$<CXX_COMPILER_ID:GNU,Clang,AppleClang>")
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
    message(WARNING "${CMAKE_CXX_COMPILER_ID} is not a compiler this project is built with (GCC, clang): "
        "the build sets no warning flags for it, and nothing has been checked with it")
endif()

# Warnings on, in everything, as KDE's compiler settings have them for GCC
# and clang: beside -Wall -Wextra, a macro that is not defined in an #if, a
# class with virtual functions and no virtual destructor, a virtual function
# hidden by an overload, and a function that can end without its value (an
# error, as its caller would read garbage). The plugin's code adds -Werror
# where it is built against Qt 4 (shell/CMakeLists.txt).
target_compile_options(bonavo_build_flags INTERFACE
    $<${bonavo_gcc_like}:-Wall -Wextra -Wundef -Wnon-virtual-dtor -Woverloaded-virtual -Werror=return-type>)

# The msvc32 build's images link the startup code and import libraries that
# MSVC would bring (cmake/toolchains/msvc/crt.cmake).
if(BONAVO_MSVC_ABI)
    include(${PROJECT_SOURCE_DIR}/cmake/toolchains/msvc/crt.cmake)
endif()

# The fuzzer's coverage goes into every library it drives, the plugin
# included; the fuzzer itself links libFuzzer (fuzz/).
if(BONAVO_FUZZ)
    target_compile_options(bonavo_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# A sanitized build instruments every target alike: a library left out would
# hide its faults, and the precompiled headers one target makes for the
# others must be compiled with the same flags.
if(BONAVO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
        message(FATAL_ERROR "BONAVO_SANITIZE needs GCC or clang, not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    target_compile_options(bonavo_build_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(bonavo_build_flags INTERFACE -fsanitize=address,undefined)
endif()
