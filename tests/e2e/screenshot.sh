#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# F12 saves the frame shown as a PNG file in $XDG_PICTURES_DIR/Sjøslag, whose pixels are the game's own as the
# screen shows them (that they are exactly the game's frame is tested in player_platform_test.cpp); where it cannot
# be saved, one line on standard error says so and the game plays on.
source "$(dirname "$0")/lib.sh"

screenshots() { find "$WORK/pictures/Sjøslag" -name '*.png' 2>/dev/null | wc -l; }
saved() { [ "$(screenshots)" -ge 1 ]; }

require_x_tools
start_xvfb
start_game
wait_for_game

# Paused, the frame holds still: the one saved and the one on the screen are the same frame.
hold p
wait_until 10 stands_still || fail "the game did not pause"
xdotool key F12
wait_until 10 saved || fail "no screenshot in $WORK/pictures/Sjøslag after F12"
sleep 0.5
shot screen
file=$(find "$WORK/pictures/Sjøslag" -name '*.png' | head -n 1)
[[ "$(basename "$file")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}\.[0-9]{2}\.[0-9]{2}\.png$ ]] ||
    fail "the screenshot is named '$(basename "$file")', not by its date and time"
[ "$(identify -format '%wx%h' "$file")" = 800x600 ] || fail "the screenshot is $(identify -format '%wx%h' "$file")"
grep -qF "sjoslag: screenshot saved as $file" "$WORK/game.out" || fail "the game did not say where: $(cat "$WORK/game.out")"
# The game's pixels have 5 or 6 bits a channel; the screenshot widens them to 8 by repeating the top bits, and the
# renderer in its own way, which may come out a step away.
differing=$(count_changed "$WORK/screen.png" "$file" 800x600+0+0 2)
[ "$differing" -eq 0 ] || fail "$differing pixels of the screenshot differ from the screen"
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5

# Where the folder cannot be made, one line, and the game goes on.
rm -rf "$WORK/pictures"
echo "a file, not a folder" >"$WORK/pictures"
start_game
wait_for_game again
xdotool key F12
sleep 1
game_running || fail "the game ended when its screenshot could not be saved"
[ "$(grep -c 'cannot save a screenshot' "$WORK/game.err")" -eq 1 ] ||
    fail "a screenshot that cannot be saved said: $(cat "$WORK/game.err")"
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status"
echo "PASS: F12 saves the frame shown, pixel for pixel, and a screenshot that cannot be saved costs one line"
