# Install step of the package: writes SHA256SUMS beside the plugin library,
# one line "<sha256>  <file name>" as sha256sum writes it, computed from the
# library the build made (BONAVO_PACKAGED_LIBRARY), the file the tests load.
file(SHA256 "${BONAVO_PACKAGED_LIBRARY}" bonavo_sum)
get_filename_component(bonavo_name "${BONAVO_PACKAGED_LIBRARY}" NAME)
set(bonavo_sums "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/SHA256SUMS")
message(STATUS "Installing: ${bonavo_sums}")
file(WRITE "${bonavo_sums}" "${bonavo_sum}  ${bonavo_name}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bonavo_sums}")
