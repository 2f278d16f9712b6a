# SPDX-License-Identifier: MIT
# The installed game: the desktop files as `cmake --install` lays them out (from the test build and from the one
# tools/play.sh makes), and the Debian package built twice, compared, checked and played. The Release builds of
# play and of the package are trees of their own, so the sanitized build leaves them out.
add_test(NAME install.desktop_files
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/installed_files.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install.desktop_files PROPERTIES TIMEOUT 120 LABELS package)

if(NOT SJOSLAG_SANITIZE)
    # tools/play.sh's own Release build, then installed.
    add_test(NAME install.after_play COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/after_play.sh ${CMAKE_SOURCE_DIR})
    set_tests_properties(install.after_play PROPERTIES TIMEOUT 900 LABELS package)

    add_test(NAME package.deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package.sh ${CMAKE_SOURCE_DIR})
    # Two Release builds of the game, one after the other, on a machine busy with the other tests.
    set_tests_properties(package.deb PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77 LABELS package)
endif()
