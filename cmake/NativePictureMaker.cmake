# SPDX-License-Identifier: MIT
# The picture maker for a cross build: one built for the machine that builds, which draws the same pictures.
#
# SJOSLAG_NATIVE_MAKE_PICTURES names one already built (a native build folder's make_pictures); without it, the
# native picture maker is built here, in the folder native/ of this build, from the same sources.
set(SJOSLAG_NATIVE_MAKE_PICTURES "" CACHE FILEPATH "A picture maker built for this machine (empty: build one)")
if(SJOSLAG_NATIVE_MAKE_PICTURES)
    set(SJOSLAG_PICTURE_MAKER ${SJOSLAG_NATIVE_MAKE_PICTURES})
else()
    include(ExternalProject)
    set(native ${CMAKE_CURRENT_BINARY_DIR}/native)
    ExternalProject_Add(native_make_pictures
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${native}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${native} --target make_pictures
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${native}/make_pictures
        INSTALL_COMMAND "")
    set(SJOSLAG_PICTURE_MAKER ${native}/make_pictures)
endif()
