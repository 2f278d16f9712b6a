# SPDX-License-Identifier: MIT
# The recorded games in tests/demos, played back headless by the game (--timedemo) with every digest checked: a
# change to any rule of the game that shows in them makes one of these fail.
foreach(name console game-over long-game)
    add_test(NAME demo.${name} COMMAND sjoslag --timedemo ${CMAKE_CURRENT_SOURCE_DIR}/demos/${name}.sjdemo)
    set_tests_properties(demo.${name} PROPERTIES TIMEOUT 120 LABELS demo)
endforeach()

# `cmake --build build --target remake-demos` records them anew with tools/make_demos, for a change to the rules
# that is meant: the recordings then hold the new rules.
if(TARGET make_demos)
    add_custom_target(remake-demos
        COMMAND make_demos ${CMAKE_CURRENT_SOURCE_DIR}/demos
        COMMENT "Recording tests/demos anew"
        VERBATIM)
endif()
