# SPDX-License-Identifier: MIT
# The browser build's libraries (Emscripten), under the names the desktop's build gives its own: the static archives
# that tools/web/build-deps.sh built from Debian's sources, and toml++'s headers. The host's pkg-config files are never read.
#
#   emcmake cmake -S . -B build-web -DSJOSLAG_WEB_DEPS=<prefix> -DSJOSLAG_MAKE_PICTURES=<native make_pictures>
#
# tools/web/build.sh does all of it.

set(SJOSLAG_WEB_DEPS "" CACHE PATH "The prefix tools/web/build-deps.sh built the libraries into")
set(SJOSLAG_MAKE_PICTURES "" CACHE FILEPATH "The picture maker built for this machine")
set(SJOSLAG_PACKED_FONT /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf CACHE FILEPATH
    "The font packed into the page: Liberation Serif, the metric twin of Times New Roman (fonts-liberation2)")
foreach(needed SJOSLAG_WEB_DEPS SJOSLAG_MAKE_PICTURES SJOSLAG_PACKED_FONT)
    if(NOT EXISTS "${${needed}}")
        message(FATAL_ERROR "${needed} names nothing that exists (\"${${needed}}\"): tools/web/build.sh sets it")
    endif()
endforeach()

# Debian's emscripten finds its JavaScript helpers (acorn) only through NODE_PATH, which the link needs.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Exceptions carry the game's errors and its end (ProgramEnd) up to main(): they must work at every level.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(deps ${SJOSLAG_WEB_DEPS})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${deps}/include/SDL2;${deps}/include"
    INTERFACE_LINK_LIBRARIES "${deps}/lib/libSDL2.a")
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_TTF PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${deps}/include/SDL2;${deps}/include/freetype2"
    INTERFACE_LINK_LIBRARIES "${deps}/lib/libSDL2_ttf.a;${deps}/lib/libfreetype.a;${deps}/lib/libz.a;PkgConfig::SDL2")
add_library(GIF::GIF INTERFACE IMPORTED)
set_target_properties(GIF::GIF PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${deps}/include" INTERFACE_LINK_LIBRARIES "${deps}/lib/libgif.a")
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${deps}/include" INTERFACE_LINK_LIBRARIES "${deps}/lib/libpng16.a;${deps}/lib/libz.a")
# toml++, used from its headers alone, which tools/web/build-deps.sh put into the prefix.
set(TOMLPLUSPLUS_INCLUDE_DIR ${deps}/include)
if(NOT EXISTS ${TOMLPLUSPLUS_INCLUDE_DIR}/toml++/toml.h)
    message(FATAL_ERROR "${deps} has no toml++ headers: tools/web/build-deps.sh puts them there")
endif()
