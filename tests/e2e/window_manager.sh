#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's window under a real window manager (openbox), on a screen of 1024 x 600, where a window of 800 x 600
# and its title bar do not fit:
#   fit            --window gives a window that fits the screen with its frame, at the game's aspect; Alt+Enter
#                  goes full screen and back to the same window
#   wm_fullscreen  the window manager makes the window full screen, or a window again, on its own (wmctrl, as
#                  xfwm4's Alt+F11 would); the game's next Alt+Enter switches from the state the window is in
# Usage: window_manager.sh GAME fit|wm_fullscreen
source "$(dirname "$0")/lib.sh"

case_name=${2:?usage: $0 path/to/sjoslag fit|wm_fullscreen}
SCREEN=1024x600x24
readonly SCREEN_W=1024 SCREEN_H=600
require_x_tools
command -v wmctrl >/dev/null 2>&1 || fail "wmctrl is not installed (tools/install-deps.sh installs it)"
start_xvfb
start_window_manager

# The window's inside as X, Y, W and H on the screen, and its frame as LEFT, RIGHT, TOP and BOTTOM.
read_window() {
    local info
    info=$(xwininfo -id "$window") || return 1
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
    read -r LEFT RIGHT TOP BOTTOM < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    LEFT=${LEFT:-0} RIGHT=${RIGHT:-0} TOP=${TOP:-0} BOTTOM=${BOTTOM:-0}
}
describe() { echo "${W}x$H at $X,$Y with a frame of $TOP above, $BOTTOM below, $LEFT and $RIGHT at the sides"; }

# Full screen: the whole screen, no frame.
full_screen() { read_window && [ "$X,$Y,$W,$H" = "0,0,$SCREEN_W,$SCREEN_H" ]; }
# A window that fits with its frame, at the game's aspect, as large as the screen's height allows.
fitting_window() {
    read_window || return 1
    [ "$TOP" -gt 0 ] && [ "$X" -ge "$LEFT" ] && [ "$Y" -ge "$TOP" ] &&
        [ $((X + W + RIGHT)) -le "$SCREEN_W" ] && [ $((Y + H + BOTTOM)) -le "$SCREEN_H" ] &&
        [ "$H" -eq $((SCREEN_H - TOP - BOTTOM)) ] && [ "$W" -eq $((H * 4 / 3)) ]
}

alt_enter() {
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool keydown Alt_L keydown Return
    sleep 0.2
    xdotool keyup Return keyup Alt_L
}

case "$case_name" in
    fit)
        start_game --window
        window=$(game_window)
        wait_until 20 fitting_window || fail "the window does not fit the screen with its frame: $(describe)"
        shot windowed
        alt_enter
        wait_until 10 full_screen || fail "Alt+Enter did not make the window full screen: $(describe)"
        alt_enter
        wait_until 10 fitting_window || fail "Alt+Enter did not give the fitting window back: $(describe)"
        pass="a window of ${W}x$H that fits with its frame, full screen and back with Alt+Enter"
        ;;
    wm_fullscreen)
        start_game --window
        window=$(game_window)
        wait_until 20 fitting_window || fail "the window does not fit the screen with its frame: $(describe)"
        wmctrl -i -r "$window" -b add,fullscreen
        wait_until 10 full_screen || fail "the window manager did not make the window full screen: $(describe)"
        sleep 0.5
        alt_enter
        wait_until 10 fitting_window ||
            fail "Alt+Enter after the window manager's full screen did not give a window: $(describe)"
        alt_enter
        wait_until 10 full_screen || fail "Alt+Enter did not make the window full screen: $(describe)"
        wmctrl -i -r "$window" -b remove,fullscreen
        wait_until 10 eval '! full_screen' || fail "the window manager did not end full screen: $(describe)"
        sleep 0.5
        alt_enter
        wait_until 10 full_screen ||
            fail "Alt+Enter after the window manager ended full screen did not make it full screen: $(describe)"
        pass="Alt+Enter follows the window manager's full screen both ways"
        ;;
    *) fail "unknown case: $case_name" ;;
esac
game_running || fail "the game ended"
[ ! -s "$WORK/game.err" ] || fail "the game wrote on standard error"
echo "PASS: $pass"
