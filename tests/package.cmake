# SPDX-License-Identifier: MIT
# The installed game: the desktop files as `cmake --install` lays them out, and the Debian package built, checked
# and played. The package is built in a Release tree of its own, so the sanitized build leaves it out.
add_test(NAME install.desktop_files
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/installed_files.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install.desktop_files PROPERTIES TIMEOUT 120 LABELS package)

if(NOT SJOSLAG_SANITIZE)
    add_test(NAME package.deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package.sh ${CMAKE_SOURCE_DIR})
    set_tests_properties(package.deb PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 LABELS package)
endif()
