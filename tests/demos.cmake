# SPDX-License-Identifier: MIT
# The recorded games in tests/demos, played back headless by the game (--timedemo) with every digest checked: a
# change to any rule of the game that shows in them makes one of these fail.
file(GLOB DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demos/*.sjdemo)
foreach(demo ${DEMO_FILES})
    get_filename_component(name ${demo} NAME_WE)
    add_test(NAME demo.${name} COMMAND sjoslag --timedemo ${demo})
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
