#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On Wayland, where SDL has no framebuffer of its own and OpenGL draws on the processor, the game draws into the
# window's own pixels all the same: chosen by hand (--renderer software) and by itself. Weston's X11 backend inside
# Xvfb is the compositor; the game's frames must reach its window there, and SIGTERM ends the game with status 0.
# What libdecor prints at every start where its plugin is missing does not reach the player.
# Usage: wayland_software.sh GAME software|auto
source "$(dirname "$0")/lib.sh"

way=${2:?usage: $0 path/to/sjoslag software|auto}

require_x_tools
if ! command -v weston >/dev/null 2>&1; then
    echo "SKIP: weston is not installed (tools/install-deps.sh test installs it)"
    exit "$SKIP"
fi
start_xvfb

# Weston as a window of the X server, with its socket in a runtime folder of the test's own.
runtime=$WORK/runtime
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --width=1024 --height=768 --socket=sjoslag-test \
    --idle-time=0 >"$WORK/weston.log" 2>&1 &
weston_pid=$!
stop_weston() {
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
}
at_exit stop_weston
wait_until 20 test -S "$runtime/sjoslag-test" || fail "weston did not start: $(cat "$WORK/weston.log")"

arguments=(--stats)
[ "$way" = software ] && arguments+=(--renderer software)
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=sjoslag-test SDL_VIDEODRIVER=wayland \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env -u DISPLAY "$GAME" "${arguments[@]}" \
    >"$WORK/game.out" 2>"$WORK/game.err" &
game_pid=$!

# The game's sky shows in weston's window: the frames reach the compositor.
seen_sky() {
    game_running || fail "the game ended: $(cat "$WORK/game.err")"
    shot wayland 2>/dev/null && [ "$(count_colour "$WORK/wayland.png" 1280x800+0+0 $SKY)" -gt 20000 ]
}
wait_until 40 seen_sky || fail "no sky in weston's window within 40 seconds"
sleep 2
kill -TERM "$game_pid"
expect_end 15
[ "$exit_status" -eq 0 ] || fail "SIGTERM ended the game with status $exit_status: $(cat "$WORK/game.err")"
grep -q "^presented [1-9][0-9]* frames .* by software into the window's own pixels, changed bands only" \
    "$WORK/game.out" || fail "not drawn into the window's own pixels: $(cat "$WORK/game.out" "$WORK/game.err")"
! grep -q "cannot draw" "$WORK/game.err" || fail "the game said: $(cat "$WORK/game.err")"
! grep -q "plugin" "$WORK/game.err" || fail "libdecor's start-up lines reached the player: $(cat "$WORK/game.err")"
echo "PASS: on Wayland ($way) the game draws into the window's own pixels and they reach the compositor"
