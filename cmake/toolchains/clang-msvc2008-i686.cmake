# SPDX-FileCopyrightText: 2026 The Bonavo developers
# SPDX-License-Identifier: MIT

# Cross build for 32-bit Windows in the ABI of Microsoft Visual C++ 2008, the
# compiler a Qt 4.6 messenger built with MSVC has behind it, without any
# Microsoft software: clang 14 in MSVC mode (--target=i686-pc-windows-msvc,
# _MSC_VER 1500), lld-link 16 (lld-link 14 writes the export table with
# ordinal base 0), and Wine's C runtime and Windows headers (Debian's
# libwine-dev) in place of the Windows SDK's. The images link msvcr90.dll,
# Visual C++ 2008's C runtime. What MSVC's static runtime part and headers
# would give, and Debian lacks, is the project's own, in msvc/: header
# wrappers that go before Wine's, and the startup code and support library
# (msvc/crt.cmake builds them and the import libraries). A Qt 4 built in
# this ABI is the builder's own: its prefix is read as for the other Qt 4
# presets.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(BONAVO_MSVC_ABI 2008 CACHE INTERNAL "The Visual C++ whose ABI this build follows")

find_program(BONAVO_MSVC_CLANG NAMES clang-14 REQUIRED)
find_program(BONAVO_MSVC_CLANGXX NAMES clang++-14 REQUIRED)
find_program(BONAVO_MSVC_LLD_LINK NAMES lld-link PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH REQUIRED)
get_filename_component(bonavo_lld_dir ${BONAVO_MSVC_LLD_LINK} DIRECTORY)
set(CMAKE_C_COMPILER ${BONAVO_MSVC_CLANG})
set(CMAKE_CXX_COMPILER ${BONAVO_MSVC_CLANGXX})
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_MT llvm-mt-14)

# clang's own headers, then libc++'s (used header-only), the wrappers, and
# Wine's runtime and Windows headers; nothing of the build machine's.
#
# - _MSC_VER is Visual C++ 2008's, 1500, as Qt's headers saw it when that Qt
#   was built; the compiler itself runs as 19.00, which libc++ needs (char16_t).
#   MSVC 2008 had no thread-safe statics, nor does this build.
# - No exceptions: nothing of this project throws, and libc++'s exception
#   classes live in a libc++ DLL that no messenger has; a fault libc++ would
#   throw for ends the program, as libc++ without exceptions has it. The one
#   piece of libc++'s library the headers still call, type_info's compare,
#   is the support library's (msvc/crt/typeinfo.cpp), so libc++ is declared
#   as linked in (_LIBCPP_DISABLE_VISIBILITY_ANNOTATIONS), not imported.
# - wchar_t is the compiler's own type, which libc++ needs. The Qt of the
#   win32-msvc2008 mkspec takes it as unsigned short (/Zc:wchar_t-), so
#   QString's wchar_t members are not called: the code converts by utf16().
# - libc++ is header-only here: no template of it is taken from a library,
#   and no std:: type crosses from one image to another.
execute_process(COMMAND ${BONAVO_MSVC_CLANG} -print-resource-dir
    OUTPUT_VARIABLE bonavo_clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE)
set(bonavo_msvc_dir ${CMAKE_CURRENT_LIST_DIR}/msvc)
set(bonavo_wine_include /usr/include/wine/wine)
set(bonavo_libcxx_include /usr/lib/llvm-14/include/c++/v1)
string(JOIN " " bonavo_msvc_flags
    -fms-compatibility-version=19.00 -U_MSC_VER -D_MSC_VER=1500 -U_MSC_FULL_VER -D_MSC_FULL_VER=150030729
    -fno-threadsafe-statics -fno-exceptions
    -D_MSVCR_VER=90 -D_MT -D_DLL -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -DUNICODE -DWIN32
    -D_LIBCPP_NO_VCRUNTIME -D_LIBCPP_HAS_NO_THREADS -D_LIBCPP_DISABLE_EXTERN_TEMPLATE -D_LIBCPP_DISABLE_VISIBILITY_ANNOTATIONS
    -nostdinc -isystem ${bonavo_clang_resources}/include -isystem ${bonavo_libcxx_include}
    -isystem ${bonavo_msvc_dir}/include
    -isystem ${bonavo_wine_include}/msvcrt -isystem ${bonavo_wine_include}/windows
    -include ${bonavo_msvc_dir}/include/bonavo_msvc_pre.h)
set(CMAKE_C_FLAGS_INIT "${bonavo_msvc_flags}")
set(CMAKE_CXX_FLAGS_INIT "${bonavo_msvc_flags}")
# The driver links with lld-link 16 (CMake's -fuse-ld=lld-link, found in the
# folder -B names rather than on the PATH, where Debian's is 14's); no runtime library is taken from the
# objects' defaults (msvcrt.lib, oldnames.lib are MSVC's): each image gets
# msvcr90's import library and the startup code from msvc/crt.cmake. The
# Windows version is XP's, which a Qt 4.6 messenger runs on. SafeSEH tables
# are off, as MinGW-w64's import libraries of Windows' DLLs have none. DWARF
# debug information (cmake/release.cmake) keeps its long section names, as
# in a MinGW image.
string(JOIN " " bonavo_msvc_link_flags
    -B${bonavo_lld_dir} -Wno-unused-command-line-argument -Xlinker /nodefaultlib -Xlinker /safeseh:no -Xlinker /opt:ref
    -Xlinker /ignore:longsections)
set(CMAKE_EXE_LINKER_FLAGS_INIT "${bonavo_msvc_link_flags} -Xlinker /subsystem:console,5.01")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${bonavo_msvc_link_flags} -Xlinker /subsystem:windows,5.01")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${bonavo_msvc_link_flags} -Xlinker /subsystem:windows,5.01")
# Nothing of the build machine's Windows SDK: the images take Windows' DLLs
# by the import libraries msvc/crt.cmake names.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
# The compiler checks compile only: there is no startup code to link with
# before the project builds its own.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Qt's folder is searched for its libraries and headers as the MinGW
# toolchain files do, and Windows' import libraries are MinGW-w64's.
set(BONAVO_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# The plugin DLL is made of whole static libraries; CMake offers that for
# clang in MSVC mode only where the compiler says it is Visual C++ 2015 or
# later, which _MSC_VER above does not.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:/wholearchive:<LIBRARY>")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
