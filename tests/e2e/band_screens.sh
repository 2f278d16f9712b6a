#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Presenting by bands shows what presenting whole shows: the first frames of a recorded game on a large screen,
# drawn by changed bands only and then drawn whole, each run's last frame taken from the screen and compared pixel
# for pixel, sharp and smooth (whose bands read the rows around them).
#
# Usage: band_screens.sh GAME SHOW_RECORDING RECORDING SCREEN
SHOW=${2:?usage: $0 GAME SHOW_RECORDING RECORDING SCREEN}
RECORDING=${3:?}
SCREEN=${4:?}
source "$(dirname "$0")/lib.sh"

readonly FRAMES=120

# Shows the recording's first frames with these words for show_recording, takes the screen as $WORK/NAME.png.
show() {
    local name=$1
    shift
    mkfifo "$WORK/$name.go" || fail "cannot make the pipe $WORK/$name.go"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$SHOW" "$RECORDING" "$FRAMES" "$@" <"$WORK/$name.go" >"$WORK/$name.out" 2>"$WORK/game.err" &
    game_pid=$!
    exec 4>"$WORK/$name.go"
    # Drawn whole at 4K on the processor (and more so under the sanitizers), the frames come slower than 60.
    wait_until 240 grep -qs '^shown$' "$WORK/$name.out" || fail "$name: the frames were not shown in 4 minutes"
    grep -q "^presented .* by software into the window's own pixels, changed bands only" "$WORK/$name.out" ||
        fail "$name: not drawn on the processor by bands: $(head -1 "$WORK/$name.out")"
    shot "$name" || fail "$name: no screenshot"
    echo >&4
    exec 4>&-
    expect_end 10
    [ "$exit_status" -eq 0 ] || fail "$name: show_recording ended with status $exit_status"
}

require_x_tools
start_xvfb
size=${SCREEN%x*}
width=${size%x*}
height=${size#*x}
for scaling in sharp smooth; do
    show "bands-$scaling" "$scaling"
    show "whole-$scaling" whole "$scaling"
    differing=$(compare -metric AE "$WORK/bands-$scaling.png" "$WORK/whole-$scaling.png" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$scaling: $differing pixels differ between the picture drawn by bands and whole"
    # The picture is the game's: sky in the middle of the screen's width, at a quarter of its height.
    sky=$(count_colour "$WORK/bands-$scaling.png" "$((width / 4))x20+$((width * 3 / 8))+$((height / 4))" $SKY 24) ||
        fail "$scaling: the screenshot cannot be read"
    [ "$sky" -gt 0 ] || fail "$scaling: no sky where the game's sky should be"
done
echo "PASS: at $SCREEN, the frames drawn by bands show what the frames drawn whole show, sharp and smooth"
