# SPDX-License-Identifier: MIT
# The game built for the browser (Emscripten): the page's folder web/, and the unit tests that run under Node. The
# layers' libraries are the desktop's, from the same sources (CMakeLists.txt); the pictures are drawn by the native
# picture maker, since a browser-built one draws some pixels differently (another maths library), and packed into
# the page's files with the font.

target_compile_definitions(sjoslag_display PRIVATE SJOSLAG_PACKED_FONT="${SJOSLAG_PACKED_FONT}")

# The pictures and the icons, drawn by the native picture maker.
set(pictures ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(PICTURE_FILES)
foreach(i RANGE 0 10)
    list(APPEND PICTURE_FILES ${pictures}/Pic${i}.gif)
endforeach()
add_custom_command(OUTPUT ${PICTURE_FILES} ${pictures}/Icon.png ${pictures}/icons/32x32/apps/sjoslag.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pictures}
    COMMAND ${SJOSLAG_MAKE_PICTURES} ${pictures}
    DEPENDS ${SJOSLAG_MAKE_PICTURES}
    COMMENT "Drawing the game's pictures with the native picture maker")
add_custom_target(pictures ALL DEPENDS ${PICTURE_FILES})

# The page's folder: index.html, the script, the WebAssembly, the packed files and the icon; any static host
# serves it as it is.
set(web ${CMAKE_CURRENT_BINARY_DIR}/web)
add_executable(sjoslag app/main.cpp)
target_link_libraries(sjoslag PRIVATE sjoslag_app)
# The pictures lie beside the executable, at the root of the page's file system.
target_compile_definitions(sjoslag PRIVATE SJOSLAG_DATA_DIR="/" SJOSLAG_RELATIVE_DATA_DIR=".")
set_target_properties(sjoslag PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web} OUTPUT_NAME sjoslag SUFFIX .js)
add_dependencies(sjoslag pictures)
set(packed)
foreach(file ${PICTURE_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND packed "SHELL:--preload-file ${file}@/${name}")
endforeach()
list(APPEND packed "SHELL:--preload-file ${pictures}/Icon.png@/Icon.png")  # the window's icon, as on the desktop
list(APPEND packed "SHELL:--preload-file ${SJOSLAG_PACKED_FONT}@${SJOSLAG_PACKED_FONT}")
# Asyncify lets the game's endless loop give the page the thread at each sleep and yield. Only the game's own code
# and the call wrappers of the standard library lie on the way from main() to a sleep: SDL, FreeType and the C
# library are left as they are, which keeps the code small and fast. A call that may throw goes out through
# JavaScript (invoke_*) and back in, and the way to a sleep passes several: they count as calls that may sleep.
set(asyncify_add "main" "sjoslag::*" "(anonymous.namespace)::*" "std::__2::__function::*")
list(JOIN asyncify_add "','" asyncify_add)
target_link_options(sjoslag PRIVATE
    -O2 -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 "-sASYNCIFY_ADD=['${asyncify_add}']" "-sASYNCIFY_IMPORTS=['invoke_*']" -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sMODULARIZE=1 -sEXPORT_NAME=createSjoslag -sEXIT_RUNTIME=1 -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=['FS']" ${packed})
set_property(TARGET sjoslag APPEND PROPERTY LINK_DEPENDS ${PICTURE_FILES} ${SJOSLAG_PACKED_FONT})

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/*)
add_custom_target(page ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${web}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pictures}/icons/32x32/apps/sjoslag.png ${web}/icon.png
    DEPENDS pictures ${page_files}
    COMMENT "Putting the page beside the game")

if(SJOSLAG_TESTS)
    include(cmake/WebTests.cmake)
endif()
