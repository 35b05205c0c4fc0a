# The package a user downloads: one ZIP per system and architecture,
# bonavo-<version>-win32.zip, bonavo-<version>-win64.zip or
# bonavo-<version>-linux-<processor>.zip, made by `cmake --build BUILD
# --target package`. It holds the plugin library exactly as the build made
# it and the tests loaded it, the user guides, and SHA256SUMS with the
# library's line as sha256sum writes it.
#
# Everything in the package belongs to the install component "release";
# the other install rules (the stand-in's libraries, kelvo-sim) stay out of
# it. The library is installed as a plain file, not as a target, so that no
# install step rewrites it (a target's run path is changed when installed).

set(BONAVO_PACKAGE_COMPONENT release)
set(BONAVO_USER_GUIDES
    ${PROJECT_SOURCE_DIR}/docs/user-guide.pl.md
    ${PROJECT_SOURCE_DIR}/docs/user-guide.en.md)

if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(BONAVO_PACKAGE_SYSTEM win64)
    else()
        set(BONAVO_PACKAGE_SYSTEM win32)
    endif()
else()
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" BONAVO_PACKAGE_SYSTEM)
endif()

install(FILES $<TARGET_FILE:bonavo> ${BONAVO_USER_GUIDES}
    DESTINATION . COMPONENT ${BONAVO_PACKAGE_COMPONENT})
install(CODE "set(BONAVO_PACKAGED_LIBRARY \"$<TARGET_FILE:bonavo>\")
include(\"${PROJECT_SOURCE_DIR}/cmake/sha256sums.cmake\")"
    COMPONENT ${BONAVO_PACKAGE_COMPONENT})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bonavo)
set(CPACK_PACKAGE_VENDOR "Bonavo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Birthday reminders for the Kelvo messenger")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${BONAVO_PACKAGE_SYSTEM})
# The files at the top of the archive, as a user copies them; only the
# release component, in one archive.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${BONAVO_PACKAGE_COMPONENT};/")
set(CPACK_STRIP_FILES OFF)
# Read by cpack when it runs: refuses builds that are not for users.
set(BONAVO_PACKAGE_REFUSAL "")
if(BONAVO_SANITIZE)
    set(BONAVO_PACKAGE_REFUSAL "this build is instrumented with the sanitizers (BONAVO_SANITIZE), which is not for users: package a build configured without it")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake.in
    ${CMAKE_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
include(CPack)
