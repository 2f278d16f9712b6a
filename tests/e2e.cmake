# SPDX-License-Identifier: MIT
# Tests that play the real game in a window under a private Xvfb (tests/e2e/*.sh), and the README's screenshots.
set(E2E_DIR ${CMAKE_CURRENT_SOURCE_DIR}/e2e)

function(sjoslag_e2e_test name script)
    add_test(NAME e2e.${name} COMMAND bash ${E2E_DIR}/${script} $<TARGET_FILE:sjoslag> ${ARGN})
    # Exit status 77: Xvfb is not installed. Each script keeps its own waits well inside the timeout.
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS e2e)
endfunction()

sjoslag_e2e_test(escape_quits escape_quits.sh)
sjoslag_e2e_test(no_display.runtime_dir_unset no_display.sh unset)
sjoslag_e2e_test(no_display.runtime_dir_empty no_display.sh empty)
sjoslag_e2e_test(no_display.driver_empty no_display.sh driver_empty)
sjoslag_e2e_test(no_display.wayland_named no_display.sh wayland_named)
# An X display number that no server serves.
sjoslag_e2e_test(no_display.x_server_absent no_display.sh unset :4711)
sjoslag_e2e_test(scene_colours scene_colours.sh)
sjoslag_e2e_test(play_session play_session.sh)
sjoslag_e2e_test(focus_pause focus_pause.sh)
sjoslag_e2e_test(signal.term signals.sh TERM)
sjoslag_e2e_test(signal.int signals.sh INT)
sjoslag_e2e_test(signal.term.sdl_handlers_off signals.sh TERM sdl_handlers_off)
sjoslag_e2e_test(signal.int.sdl_handlers_off signals.sh INT sdl_handlers_off)
foreach(case help help_short version unknown stray missing_value bad_scaling)
    sjoslag_e2e_test(command_line.${case} command_line.sh ${case})
endforeach()
foreach(case data_folder beside_executable beside_executable_first one_missing none)
    sjoslag_e2e_test(picture_search.${case} picture_search.sh ${case})
endforeach()
sjoslag_e2e_test(record_playback record_playback.sh)
foreach(case kill full_folder)
    sjoslag_e2e_test(temporary_bitmap.${case} temporary_bitmap.sh ${case})
endforeach()
foreach(case full_disk folder_removed)
    sjoslag_e2e_test(recording_faults.${case} recording_faults.sh ${case})
endforeach()
foreach(way software auto)
    sjoslag_e2e_test(wayland.${way} wayland_software.sh ${way})
endforeach()
foreach(screen 1920x1080 3840x2160)
    sjoslag_e2e_test(band_screens.${screen} band_screens.sh $<TARGET_FILE:show_recording>
        ${CMAKE_CURRENT_SOURCE_DIR}/demos/long-game.sjdemo ${screen}x24)
    # Four runs, the whole ones at 4K on the processor slower than the game's rate.
    set_tests_properties(e2e.band_screens.${screen} PROPERTIES TIMEOUT 900)
endforeach()
sjoslag_e2e_test(window_title window_title.sh)
foreach(case window_closed window_closed_managed server_gone)
    sjoslag_e2e_test(x_errors.${case} x_errors.sh ${case})
endforeach()
foreach(case fit wm_fullscreen)
    sjoslag_e2e_test(window_manager.${case} window_manager.sh ${case})
endforeach()
sjoslag_e2e_test(options_screen options_screen.sh)
sjoslag_e2e_test(settings_file settings_file.sh)
sjoslag_e2e_test(speed speed.sh)
sjoslag_e2e_test(screenshot screenshot.sh)

# `cmake --build build --target readme-screenshots` draws docs/screenshots/*.png headless with tools/screenshots.
if(TARGET screenshots)
    add_custom_target(readme-screenshots
        COMMAND screenshots ${CMAKE_SOURCE_DIR}/docs/screenshots
        COMMENT "Drawing the README's screenshots into docs/screenshots"
        VERBATIM)
    add_dependencies(readme-screenshots screenshots pictures)
endif()
