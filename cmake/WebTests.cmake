# SPDX-License-Identifier: MIT
# The browser build's tests: the unit suites that need no window run under Node, and the page is played in Chromium.

enable_testing()

# GoogleTest from Debian's libgtest-dev sources, built for WebAssembly alongside the game.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every suite but those of the window, the pads and SDL's video (platform, gamepad, bindings, player_platform), the
# start-up's, which watches its folders through Linux's inotify, and the number reader's comparison with
# std::from_chars, which this C++ library does not have for floating point.
# The full disk of the recording's tests is a tmpfs mounted on Linux (tests/small_disk.h): those cases skip here.
set(web_tests
    band_present_test.cpp console_test.cpp demo_test.cpp frame_pass_test.cpp main_loop_test.cpp numbers_test.cpp
    options_screen_test.cpp options_test.cpp pacing_simulator_test.cpp pacing_test.cpp pictures_test.cpp
    pool_steps_test.cpp presenting_test.cpp rules_test.cpp settings_test.cpp spawning_test.cpp surface_test.cpp
    whole_game_test.cpp)
list(TRANSFORM web_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/tests/)
add_executable(sjoslag_tests ${web_tests})
target_link_libraries(sjoslag_tests PRIVATE sjoslag_app PkgConfig::SDL2 GIF::GIF PNG::PNG gtest gtest_main)
target_compile_definitions(sjoslag_tests PRIVATE
    SJOSLAG_PICTURES_DIR="${pictures}"
    SJOSLAG_DEMOS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/demos"
    SJOSLAG_MAKE_PICTURES="${SJOSLAG_MAKE_PICTURES}"
    SJOSLAG_GAME="${web}/sjoslag.js"
    SJOSLAG_MAN_PAGE="${PROJECT_SOURCE_DIR}/dist/sjoslag.6"
    SJOSLAG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# Node's own file system, so that the suites read the pictures and write their scratch files where they do natively.
target_link_options(sjoslag_tests PRIVATE
    -O2 -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
add_dependencies(sjoslag_tests pictures)
set_target_properties(sjoslag_tests PROPERTIES EXCLUDE_FROM_ALL OFF)

# Node starts other programs for the suites, but not the browser's game, which is no program of its own. Other cases
# depend on the machine rather than the game: the render drivers SDL has (the browser's has no "opengl"); a folder
# made read-only, which Node's file system refuses to root while the picture maker, run as root, writes; and a
# recording that replaces a file, or whose file is renamed or replaced under it, which this Emscripten cannot follow:
# its fstat() looks the open file up again by the name it was opened under, so a recording renamed into its place
# looks gone (and a copy would be kept in the temporary folder). The page offers no recording.
set(cases_left_out "DemoTest.TimedemoPrints*:DemoTest.BadFiles*:DemoTest.RecordingInto*")
string(APPEND cases_left_out ":DemoTest.SpecialFilesAreNeitherReplacedNorWaitedOn:DemoTest.ARecordingOfAnotherVersion*")
string(APPEND cases_left_out ":CommandLine/AcceptedLine.*/RendererAfterEquals:PictureMaker/MakerFailure.*/read_only_folder")
string(APPEND cases_left_out ":DemoTest.ARecordingThatLostItsPlace*:DemoTest.AFileOfTheLongestNamesIsReplacedAsAnyOther")
string(APPEND cases_left_out ":DemoTest.RecordingNeverOverwritesAFileUnlessToldAndReplacesItOnlyOnceTheGameBegins")
# The settings' cases of a reader without rights, a write killed before its rename and a full disk need a process of
# their own, which the browser has not.
string(APPEND cases_left_out ":Settings/BadSettingsFile.*/Unreadable:SettingsTest.AWriteKilled*:SettingsTest.AFullDisk*")
add_test(NAME web.unit
    COMMAND node --no-experimental-fetch $<TARGET_FILE:sjoslag_tests> --gtest_filter=-${cases_left_out})
set_tests_properties(web.unit PROPERTIES TIMEOUT 600 LABELS web)

# The page in Chromium, driven by puppeteer-core from npm (tests/web/package-lock.json), installed into the build
# folder; with SJOSLAG_NATIVE_GAME set, the recordings' final digests are compared with the Linux build's as well.
set(SJOSLAG_NATIVE_GAME "" CACHE FILEPATH "The game built for Linux, whose digests the browser's must match")
set(npm_folder ${CMAKE_CURRENT_BINARY_DIR}/npm)
add_custom_command(OUTPUT ${npm_folder}/node_modules/.package-lock.json
    COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/package.json
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/package-lock.json ${npm_folder}/
    COMMAND npm ci --prefix ${npm_folder} --no-audit --no-fund --loglevel=error
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/package.json ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/package-lock.json
    COMMENT "Installing puppeteer-core from npm")
add_custom_target(npm-packages ALL DEPENDS ${npm_folder}/node_modules/.package-lock.json)
add_test(NAME web.page
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${npm_folder}/node_modules
        node ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/page_test.cjs ${web} ${CMAKE_CURRENT_SOURCE_DIR}/tests/demos
        ${SJOSLAG_NATIVE_GAME})
set_tests_properties(web.page PROPERTIES TIMEOUT 300 LABELS web RUN_SERIAL ON)
