#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display to open, the game does not start: status 1 and one line on standard error saying that it
# needs a display and naming the display it tried, and nothing that the libraries behind SDL print of their own.
# Usage: no_display.sh GAME CASE [DISPLAY], DISPLAY being an X display that no server serves (without it,
# neither DISPLAY nor, but in the last case, WAYLAND_DISPLAY is set), and CASE one of:
#   unset          no runtime folder, as in a bare container
#   empty          a login session's runtime folder holding no display socket
#   driver_empty   SDL_VIDEODRIVER set to nothing, which names no driver (not SDL's invisible off-screen one)
#   wayland_named  WAYLAND_DISPLAY names a display but there is no runtime folder, which the Wayland client
#                  library complains about on standard error
set -euo pipefail

game=${1:?usage: $0 path/to/sjoslag CASE [DISPLAY]}
runtime=${2:?usage: $0 path/to/sjoslag CASE [DISPLAY]}
display=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

settings=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
case "$runtime" in
    unset) settings+=(-u XDG_RUNTIME_DIR) ;;
    empty) mkdir -m 700 "$work/runtime" && settings+=("XDG_RUNTIME_DIR=$work/runtime") ;;
    driver_empty) settings+=(-u XDG_RUNTIME_DIR SDL_VIDEODRIVER=) ;;
    wayland_named) settings+=(-u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0) ;;
    *) echo "unknown runtime folder case: $runtime" >&2; exit 2 ;;
esac
[ -z "$display" ] || settings+=("DISPLAY=$display")  # after every -u: env takes its settings last
# In a sanitized build the leak checker would list the suppressions it used (X11's libraries load with DISPLAY set)
# on standard error after the game's one line.
settings+=("LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0")

status=0
# A game that found some display after all would run for ever; it gets 30 seconds.
timeout --kill-after=5 30 env "${settings[@]}" "$game" >"$work/out" 2>"$work/err" || status=$?

fail() {
    echo "FAIL: $*" >&2
    echo "--- standard error:" >&2
    cat "$work/err" >&2
    exit 1
}

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
    fail "with no display the game kept running (it found a display of its own: SDL's headless video drivers?)"
[ "$status" -eq 1 ] || fail "status $status, not 1"
lines=$(wc -l <"$work/err")
[ "$lines" -eq 1 ] || fail "$lines lines on standard error, not one"
grep -qi 'display' "$work/err" || fail "the message does not say that a display is needed"
if [ -n "$display" ]; then
    grep -qF "DISPLAY=\"$display\"" "$work/err" || fail "the message does not name the display $display"
elif [ "$runtime" = wayland_named ]; then
    grep -qF 'WAYLAND_DISPLAY="wayland-0"' "$work/err" || fail "the message does not name the Wayland display"
else
    grep -qF 'neither DISPLAY nor WAYLAND_DISPLAY is set' "$work/err" ||
        fail "the message does not say that no variable names a display"
fi
[ ! -s "$work/out" ] || fail "the game wrote to standard output: $(cat "$work/out")"
echo "PASS: $(cat "$work/err")"
