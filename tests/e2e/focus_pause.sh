#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started with --window, the game opens a window of its own size; when another window takes the keyboard, the
# running game pauses, stays paused when the keyboard comes back, and goes on with P.
source "$(dirname "$0")/lib.sh"

require_x_tools
command -v xmessage >/dev/null 2>&1 || fail "xmessage is not installed (tools/install-deps.sh installs it)"
SCREEN=1024x768x24
start_xvfb
start_game --window
# The window is 800 x 600 in the middle of the 1024 x 768 screen: the sky band is looked for there.
game_window=$(xdotool search --sync --class sjoslag | head -n 1)
wait_until 30 xdotool getwindowgeometry "$game_window" >/dev/null || fail "no window of the game's"
geometry=$(xdotool getwindowgeometry "$game_window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 800x600 ] || fail "the window is $geometry, not 800x600"

# From here on the checks look at the window itself.
shot() { import -silent -window "$game_window" "$WORK/$1.png"; }
wait_for_game start

xdotool windowfocus --sync "$game_window"
wait_until 10 moves || fail "the game does not run while its window has the keyboard"

xmessage -geometry 200x40+0+0 -name sjoslag-e2e-other "another window" &
other_pid=$!
at_exit 'kill "$other_pid" 2>/dev/null'
other_window=$(xdotool search --sync --classname sjoslag-e2e-other | head -n 1)
xdotool windowfocus --sync "$other_window"
wait_until 10 stands_still || fail "the game did not pause when another window took the keyboard"

xdotool windowfocus --sync "$game_window"
sleep 1
stands_still || fail "the game went on by itself when the keyboard came back"
hold_until 20 moves p || fail "P did not end the pause"

hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status, not 0"
echo "PASS: losing the keyboard pauses the game until P"
