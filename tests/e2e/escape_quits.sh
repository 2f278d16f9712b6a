#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game starts in a window, keeps running, and ends with status 0 when Escape is held.
source "$(dirname "$0")/lib.sh"

require_x_tools
start_xvfb
start_game
wait_for_game

# It keeps going on its own: nothing ends it but a key or a command.
sleep 2
game_running || fail "the game ended by itself"
shot running
[ "$(count_colour "$WORK/running.png" 800x100+0+200 $SKY)" -gt 60000 ] || fail "the sky is gone after two seconds"

hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status, not 0"
echo "PASS: Escape ends the game with status 0"
