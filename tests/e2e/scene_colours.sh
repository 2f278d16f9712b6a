#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A screenshot of the running game: sky above row 400, the blue sea with its dark outline below, the bottom strip
# (picture 7) from row 516 to the foot of the screen.
source "$(dirname "$0")/lib.sh"

require_x_tools
start_xvfb
start_game
wait_for_game
sleep 1
shot scene
scene=$WORK/scene.png

# Shares are asked for, not every pixel: missiles, the packet and explosions cross the sky and the sea.
percent() { echo $((100 * $1 / $2)); }

sky=$(count_colour "$scene" 800x320+0+80 $SKY)
[ "$(percent "$sky" $((800 * 320)))" -ge 85 ] || fail "rows 80-399 hold only $sky pixels of sky colour"

sky_at_edge=$(count_colour "$scene" 800x1+0+399 $SKY)
[ "$sky_at_edge" -ge 700 ] || fail "row 399, the sky's last above the sea, holds only $sky_at_edge sky pixels"

outline=$(count_colour "$scene" 800x2+0+400 $DARK_BLUE)
[ "$outline" -ge 1400 ] || fail "rows 400-401, the sea's outline, hold only $outline dark-blue pixels"

sea=$(count_colour "$scene" 796x114+2+402 $SEA)
[ "$(percent "$sea" $((796 * 114)))" -ge 70 ] || fail "rows 402-515 hold only $sea pixels of sea blue"

sky_in_sea=$(count_colour "$scene" 800x116+0+400 $SKY)
[ "$sky_in_sea" -le 100 ] || fail "$sky_in_sea pixels of sky colour below row 400"

strip=$(percent_like_picture "$scene" 800x84+0+516 "$PICTURES/Pic7.gif")
[ "$strip" -ge 90 ] || fail "rows 516-599 match the bottom strip's picture in only $strip% of their pixels"

hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status"
echo "PASS: sky, sea and bottom strip where they belong"
