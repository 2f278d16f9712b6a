# SPDX-License-Identifier: MIT
# Installs the desktop entry, the icons, the AppStream metainfo, the manual page, the README and the copyright,
# and makes the Debian package with CPack: tools/make-deb.sh runs `cpack -G DEB` in a Release build configured
# with -DCMAKE_INSTALL_PREFIX=/usr and -DCMAKE_INSTALL_BINDIR=games, the place of Debian's games (the pictures stay
# in share/sjoslag).

set(SJOSLAG_HOMEPAGE "https://github.com/sjoslag/sjoslag" CACHE STRING "The game's home page, named in its metainfo")
set(SJOSLAG_MAINTAINER_EMAIL "sjoslag@users.noreply.github.com" CACHE STRING "The package maintainer's address")
set(SJOSLAG_APPSTREAM_ID io.github.sjoslag.sjoslag)
set(SJOSLAG_SCREENSHOT_URL "${SJOSLAG_HOMEPAGE}/raw/main/docs/screenshots/play.png")

set(DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(DIST_OUT ${CMAKE_CURRENT_BINARY_DIR}/dist)
configure_file(${DIST}/${SJOSLAG_APPSTREAM_ID}.metainfo.xml.in ${DIST_OUT}/${SJOSLAG_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${DIST}/copyright ${DIST_OUT}/copyright @ONLY)
configure_file(${DIST}/changelog ${DIST_OUT}/changelog @ONLY)

# The manual page, the changelog and the README (which the manual page points to) are installed compressed, the
# way a Debian package carries them; gzip -n keeps no name or date, so the same sources give the same bytes.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${DIST_OUT}/sjoslag.6.gz ${DIST_OUT}/changelog.gz ${DIST_OUT}/README.md.gz
    COMMAND ${GZIP} -9nc ${DIST}/sjoslag.6 > ${DIST_OUT}/sjoslag.6.gz
    COMMAND ${GZIP} -9nc ${DIST_OUT}/changelog > ${DIST_OUT}/changelog.gz
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/README.md > ${DIST_OUT}/README.md.gz
    DEPENDS ${DIST}/sjoslag.6 ${DIST_OUT}/changelog ${PROJECT_SOURCE_DIR}/README.md
    COMMENT "Compressing the manual page, the changelog and the README")
add_custom_target(dist_files ALL DEPENDS ${DIST_OUT}/sjoslag.6.gz ${DIST_OUT}/changelog.gz ${DIST_OUT}/README.md.gz)

install(FILES ${DIST}/sjoslag.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${SJOSLAG_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ICON_SIZES})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/apps/sjoslag.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${DIST_OUT}/sjoslag.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DIST_OUT}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${DIST_OUT}/changelog.gz ${DIST_OUT}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its library dependencies found by dpkg-shlibdeps, and the font the game asks for by name.
set(CPACK_PACKAGE_NAME sjoslag)
set(CPACK_PACKAGE_VENDOR "the Sjøslag developers")
set(CPACK_PACKAGE_CONTACT "Sjøslag developers <${SJOSLAG_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: bomb the submarine from your plane")
set(CPACK_PACKAGE_DESCRIPTION "A one-player arcade game. Your plane flies over the sea, always on the
move; below the surface a submarine travels from left to right and fires
missiles up at you. Bomb it three times, or hit it once with the laser, and
the next level begins with a faster submarine that fires more often. The
game has 60 levels and plays with the keyboard or a gamepad.")
set(CPACK_PACKAGE_FILE_NAME "sjoslag_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SJOSLAG_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# On Wayland, SDL's window gets its title bar from libdecor, which draws one only with a plugin: without it the
# window cannot be moved or closed with the mouse.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
