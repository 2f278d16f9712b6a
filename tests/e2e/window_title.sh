#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's title is "Sjøslag" in both the properties window lists read: _NET_WM_NAME, and the older WM_NAME,
# which holds it as compound text, so that `xdotool search --name Sjøslag` finds the game.
source "$(dirname "$0")/lib.sh"

require_x_tools
command -v xprop >/dev/null 2>&1 || fail "xprop is not installed (tools/install-deps.sh installs it)"
export LC_ALL=C.UTF-8
start_xvfb
start_game --window
wait_for_game
window=$(game_window)
[ -n "$window" ] || fail "the game has no window"

found=$(xdotool search --name 'Sjøslag' | head -n 1 || true)
[ "$found" = "$window" ] || fail "xdotool search --name Sjøslag finds '$found', not the game's window $window"
name=$(xprop -id "$window" WM_NAME)
[ "$name" = 'WM_NAME(COMPOUND_TEXT) = "Sjøslag"' ] || fail "the window's WM_NAME is $name"
net_name=$(xprop -id "$window" _NET_WM_NAME)
[ "$net_name" = '_NET_WM_NAME(UTF8_STRING) = "Sjøslag"' ] || fail "the window's _NET_WM_NAME is $net_name"
[ ! -s "$WORK/game.err" ] || fail "the game wrote on standard error"
echo "PASS: $name; $net_name"
