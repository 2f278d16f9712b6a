#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The options screen with real keys: F1 opens it over the game, which pauses and says so in the window's title;
# fly-left is moved to A; the screen closes and the game goes on; held, A flies the plane left; the settings file
# holds the binding, and a new start of the game finds it there.
source "$(dirname "$0")/lib.sh"

readonly PANEL="16 24 64"  # the deep blue of the panel the screen is drawn on

# The left edge of the plane on the screenshot: the widest run of columns in its rows that are not sky (a missile
# is narrower). Nothing while the plane is out of sight.
plane_x() {
    convert "$1" -crop 800x38+0+30 +repage -alpha off -fuzz 6% -fill black -opaque "rgb(0,255,239)" \
        -fill white +opaque black -scale '800x1!' -threshold 15% -depth 8 txt:- |
        awk -F'[,: ]+' 'NR > 1 {
            if ($0 ~ /#FFFFFF/) { if (run == 0) start = $1; run++; if (run > best) { best = run; at = start } }
            else run = 0
        } END { if (best >= 60) print at }'
}

# Whether the plane is seen flying that way (left or right): two shots a moment apart, the plane in sight on both,
# and between them it moved some way in that direction, not the jump of a wrap at the edge.
flying() {
    local way=$1 first second
    shot fly1
    sleep 0.15
    shot fly2
    first=$(plane_x "$WORK/fly1.png")
    second=$(plane_x "$WORK/fly2.png")
    [ -n "$first" ] && [ -n "$second" ] || return 1
    local moved=$((second - first))
    [ "$way" = left ] && moved=$((-moved))
    [ "$moved" -ge 20 ] && [ "$moved" -le 300 ]
}

screen_shown() {
    shot options
    [ "$(count_colour "$WORK/options.png" 800x600+0+0 $PANEL 6)" -ge 100000 ]
}
screen_gone() {
    shot nooptions
    [ "$(count_colour "$WORK/nooptions.png" 800x600+0+0 $PANEL 6)" -le 100 ]
}
title_is() { [ "$(xdotool getwindowname "$game_window")" = "$1" ]; }

press() {
    xdotool key "$1"
    sleep 0.25
}

require_x_tools
start_xvfb
start_game
game_window=$(xdotool search --sync --class sjoslag | head -n 1)
wait_for_game
settings="$WORK/config/sjoslag/settings.toml"
[ ! -e "$settings" ] || fail "the game wrote its settings before anything was changed"
wait_until 10 title_is "Sjøslag" || fail "the window's title is '$(xdotool getwindowname "$game_window")'"

# F1: the screen over the game, the game paused, and the title says so.
press F1
wait_until 10 screen_shown || fail "no options screen after F1"
wait_until 10 title_is "Sjøslag — paused" || fail "the title does not say paused: '$(xdotool getwindowname "$game_window")'"
# Both properties window lists read say so: _NET_WM_NAME, and WM_NAME (in UTF-8: compound text has no dash).
names=$(LC_ALL=C.UTF-8 xprop -id "$game_window" WM_NAME _NET_WM_NAME)
[ "$names" = $'WM_NAME(UTF-8) = "Sjøslag — paused"\n_NET_WM_NAME(UTF8_STRING) = "Sjøslag — paused"' ] ||
    fail "the window's names while paused are: $names"
wait_until 10 stands_still || fail "the game did not pause under the options screen"

# Controls, the first key of flying left, then A.
press Down
press Return
press Return
press a
press Escape
press Escape
wait_until 10 screen_gone || fail "the options screen did not close with Escape"
wait_until 10 title_is "Sjøslag" || fail "the title still says paused after the screen closed"
names=$(LC_ALL=C.UTF-8 xprop -id "$game_window" WM_NAME _NET_WM_NAME)
[ "$names" = $'WM_NAME(COMPOUND_TEXT) = "Sjøslag"\n_NET_WM_NAME(UTF8_STRING) = "Sjøslag"' ] ||
    fail "the window's names after the screen closed are: $names"
wait_until 10 moves || fail "the game did not go on after the options screen closed"
game_running || fail "the Escape that closed the options screen ended the game"

grep -qx 'fly_left = \["A"\]' "$settings" || fail "the settings file does not hold fly_left = [\"A\"]: $(cat "$settings")"

# Right, then A: the plane turns and flies left.
hold_until 20 "flying right" Right || fail "the plane did not fly right while Right was held"
hold_until 20 "flying left" a || fail "the plane did not fly left while A was held"
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status, not 0"
! grep -q "settings" "$WORK/game.err" || fail "the game said something of its settings: $(cat "$WORK/game.err")"

# Started again, the game reads the binding back.
start_game
wait_for_game again
hold_until 20 "flying right" Right || fail "the plane did not fly right after the new start"
hold_until 20 "flying left" a || fail "A does not fly left after the new start"
hold_until 15 game_ended Escape || fail "the second game was still running 15 seconds after Escape"
expect_end 5
echo "PASS: F1, fly-left moved to A, A flies left, and the settings file keeps it across a new start"
