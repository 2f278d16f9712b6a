# SPDX-License-Identifier: MIT
# The layers are the build's: a source file compiled as the game library compiles its own cannot include SDL.
# Each probe is built, on demand, with the game library's include folders, definitions and options; the one
# that includes only what the game may see shows that the probes are built as the game's own files are.
set(LAYERING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/layering)
foreach(probe includes_game includes_sdl)
    add_library(layering_${probe} OBJECT EXCLUDE_FROM_ALL ${LAYERING_DIR}/game/${probe}.cpp)
    set_target_properties(layering_${probe} PROPERTIES
        INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:sjoslag_game,INCLUDE_DIRECTORIES>"
        COMPILE_DEFINITIONS "$<TARGET_PROPERTY:sjoslag_game,COMPILE_DEFINITIONS>"
        COMPILE_OPTIONS "$<TARGET_PROPERTY:sjoslag_game,COMPILE_OPTIONS>")
    add_test(NAME layering.game_${probe}
        COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_${probe})
    # Both build in the one build tree: one at a time.
    set_tests_properties(layering.game_${probe} PROPERTIES TIMEOUT 120 RESOURCE_LOCK build_tree LABELS layering)
endforeach()
# Refused for the one reason that matters: SDL's header is not found (gcc and clang say it each their own way).
set_tests_properties(layering.game_includes_sdl PROPERTIES
    PASS_REGULAR_EXPRESSION "SDL\\.h(: No such file|' file not found)")
