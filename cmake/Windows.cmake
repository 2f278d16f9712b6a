# SPDX-License-Identifier: MIT
# The game for Windows: a GUI executable with its icon, manifest and version, and the release folder that
# `cpack -G ZIP` packs as sjoslag-VERSION-windows-x86_64.zip: everything beside the executable, nothing to install.
enable_language(RC)

# Windows counts versions in four parts.
set(SJOSLAG_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
string(REPLACE "." "," SJOSLAG_VERSION_COMMAS ${SJOSLAG_VERSION_QUAD})
set(SJOSLAG_ICO ${CMAKE_CURRENT_BINARY_DIR}/sjoslag.ico)
set(SJOSLAG_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/sjoslag.manifest)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/sjoslag.manifest ${SJOSLAG_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/sjoslag.rc.in ${CMAKE_CURRENT_BINARY_DIR}/sjoslag.rc @ONLY)
target_sources(sjoslag PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/sjoslag.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/sjoslag.rc PROPERTIES
    OBJECT_DEPENDS "${SJOSLAG_ICO};${SJOSLAG_MANIFEST}")
# No console window opens when a player double-clicks the game; app/ attaches to the console it was started from.
set_target_properties(sjoslag PROPERTIES WIN32_EXECUTABLE ON)

# The font the game falls back to where Windows has no Times New Roman: Liberation Serif, its metric twin, from
# Debian's fonts-liberation2, with its licence (the SIL Open Font Licence) beside it.
set(SJOSLAG_FALLBACK_FONT /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf
    CACHE FILEPATH "Liberation Serif, shipped beside the game on Windows")
set(SJOSLAG_FALLBACK_FONT_LICENCE /usr/share/doc/fonts-liberation2/copyright
    CACHE FILEPATH "The licence of the fallback font")
foreach(file ${SJOSLAG_FALLBACK_FONT} ${SJOSLAG_FALLBACK_FONT_LICENCE})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install fonts-liberation2 (tools/install-deps.sh)")
    endif()
endforeach()
# Beside the executable in the build folder too, so that the game runs from there as it does unpacked.
configure_file(${SJOSLAG_FALLBACK_FONT} ${CMAKE_CURRENT_BINARY_DIR}/LiberationSerif-Regular.ttf COPYONLY)

install(TARGETS sjoslag RUNTIME DESTINATION .)
install(FILES ${PICTURE_FILES} ${SJOSLAG_FALLBACK_FONT} DESTINATION .)
install(FILES ${SJOSLAG_FALLBACK_FONT_LICENCE} DESTINATION . RENAME LiberationSerif-LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/README.txt DESTINATION .)
# The libraries linked into the executable: their licences, and the manifest of the sources they were built from.
if(SJOSLAG_WINDOWS_DEPS)
    install(DIRECTORY ${SJOSLAG_WINDOWS_DEPS}/share/licenses/ DESTINATION licenses)
    install(FILES ${SJOSLAG_WINDOWS_DEPS}/manifest.txt DESTINATION licenses RENAME libraries.txt)
endif()

set(CPACK_PACKAGE_NAME sjoslag)
set(CPACK_PACKAGE_VENDOR "the Sjøslag developers")
set(CPACK_PACKAGE_FILE_NAME sjoslag-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
