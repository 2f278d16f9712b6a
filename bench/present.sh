#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The presenting benchmark: the game and a bare SDL loop, side by side under a private Xvfb, frames and CPU time.
#
# Usage: bench/present.sh BUILD_DIR [SECONDS] [ROUNDS] [GAME_OPTION]...
#
# For each screen (800 x 600, 1920 x 1080 and 3840 x 2160, 24-bit) it runs, in turn, the game (full screen,
# --stats) and bench/bare_present (SDL's default renderer, logical size 800 x 600, one RGB565 streaming texture,
# one copy a frame, paced at 60) for SECONDS each (default 10), ends each with Escape, and prints the frames a
# second each really presented, the processor seconds each used (user and system, start-up included), and the
# game's share of the bare loop's. ROUNDS (default 1) repeats the whole, the game and the loop taking turns to go
# first. Options after ROUNDS go to the game (--renderer opengl --scaling sharp, say). Xvfb has no graphics card,
# so both draw on the processor, as on a machine without a driver.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [SECONDS] [ROUNDS] [GAME_OPTION]...}
RUN_SECONDS=${2:-10}
ROUNDS=${3:-1}
shift $(($# < 3 ? $# : 3))
GAME_OPTIONS=("$@")
GAME=$BUILD/sjoslag
BARE=$BUILD/bench/bare_present
for program in "$GAME" "$BARE"; do
    [ -x "$program" ] || { echo "present.sh: $program is not built (cmake --build $BUILD)" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "present.sh: $tool is not installed (tools/install-deps.sh)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-present.XXXXXX")
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb() {
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || { echo "present.sh: Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# Runs a program for RUN_SECONDS, ends it with Escape and prints "FRAMES_A_SECOND CPU_SECONDS HOW".
measure() {
    local name=$1
    shift
    (
        TIMEFORMAT='%U %S'
        { time "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"; } 2>"$WORK/$name.time"
    ) &
    local runner=$!
    sleep "$RUN_SECONDS"
    # The game looks at Escape once a frame: the key stays down until it has gone.
    xdotool keydown Escape
    local i
    for i in $(seq 100); do
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    xdotool keyup Escape
    wait "$runner" || { echo "present.sh: $name failed: $(cat "$WORK/$name.err")" >&2; exit 1; }
    local line
    line=$(grep '^presented ' "$WORK/$name.out") || { echo "present.sh: $name printed no frames" >&2; exit 1; }
    local rate how
    rate=$(sed -E 's/.*\(([0-9.]+) a second\).*/\1/' <<<"$line")
    how=$(sed -E 's/.*a second\) by //; s/;.*//' <<<"$line")
    read -r user system <"$WORK/$name.time"
    echo "$rate $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }') $how"
}

printf '| Screen | Round | Game: frames a second | Bare: frames a second | Game: CPU s | Bare: CPU s '
printf '| CPU game / bare | How the game presented |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for screen in 800x600x24 1920x1080x24 3840x2160x24; do
    start_xvfb "$screen"
    for round in $(seq "$ROUNDS"); do
        if [ $((round % 2)) -eq 1 ]; then
            game=$(measure game "$GAME" --stats "${GAME_OPTIONS[@]}")
            bare=$(measure bare "$BARE")
        else
            bare=$(measure bare "$BARE")
            game=$(measure game "$GAME" --stats "${GAME_OPTIONS[@]}")
        fi
        read -r game_rate game_cpu game_how <<<"$game"
        read -r bare_rate bare_cpu _ <<<"$bare"
        printf '| %s | %d | %s | %s | %s | %s | %s | %s |\n' "${screen%x24}" "$round" "$game_rate" "$bare_rate" \
            "$game_cpu" "$bare_cpu" "$(awk -v g="$game_cpu" -v b="$bare_cpu" 'BEGIN { printf "%.2f", g / b }')" \
            "$game_how"
    done
    stop_xvfb
done
