#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X server takes the game's window away: another program destroys it (window_closed, also under a window
# manager: window_closed_managed), or the server itself ends (server_gone). The game ends with status 1 and one
# line of its own that names the display, not Xlib's report of several lines.
# Usage: x_errors.sh GAME window_closed|window_closed_managed|server_gone
source "$(dirname "$0")/lib.sh"

case_name=${2:?usage: $0 path/to/sjoslag window_closed|window_closed_managed|server_gone}
require_x_tools
start_xvfb
[ "$case_name" = window_closed_managed ] && start_window_manager
start_game
wait_for_game
window=$(game_window)
[ -n "$window" ] || fail "the game has no window"

case "$case_name" in
    window_closed | window_closed_managed)
        xdotool windowclose "$window"
        expected="sjoslag: the game's window on display $DISPLAY is gone: another program closed it"
        ;;
    server_gone)
        kill -TERM "$xvfb_pid"  # as a server that ends; it takes its socket and lock file with it
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
        expected="sjoslag: lost the connection to the X server of display $DISPLAY"
        ;;
    *) fail "unknown case: $case_name" ;;
esac
expect_end 15
[ "$exit_status" -eq 1 ] || fail "the game ended with status $exit_status, not 1"
[ "$(cat "$WORK/game.err")" = "$expected" ] || fail "the game's standard error is not the one line: $expected"
echo "PASS: $(cat "$WORK/game.err")"
