#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A game recorded in a window with keys and typing, then played back: headless to the same final digest as the
# recording's own, and in the window, where Escape stops it. Recording refuses an existing file; SIGTERM still
# leaves a complete recording, and SIGKILL one that plays to where it was cut.
source "$(dirname "$0")/lib.sh"

# Starts the game with these arguments, as start_game starts it without any.
start_game_with() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$GAME" "$@" >"$WORK/game.out" 2>"$WORK/game.err" &
    game_pid=$!
}

require_x_tools
start_xvfb

# ---- Record a game with keys, typing and Escape.
demo=$WORK/game.sjdemo
start_game_with --record "$demo"
wait_for_game
hold Right
hold Control_L
hold Down
hold r j
type_text shieldup
xdotool key Return
hold Left Control_L
sleep 3
hold_until 15 game_ended Escape || fail "the recording game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "the recording game ended with status $exit_status, not 0"
[ -s "$demo" ] || fail "no recording was written"

# ---- Headless, it plays to the end, and its final digest is the recording's.
status=$(timedemo "$demo")
[ "$status" -eq 0 ] || fail "--timedemo ended with status $status: $(cat "$WORK/timedemo.err")"
line=$(cat "$WORK/timedemo.out")
[[ "$line" =~ ^([0-9]+)\ frames\ in\ [0-9.]+\ seconds:\ [0-9]+\ frames\ a\ second\;\ final\ digest\ ([0-9a-f]{16})$ ]] ||
    fail "--timedemo printed '$line'"
frames=${BASH_REMATCH[1]}
digest=${BASH_REMATCH[2]}
[ "$frames" -ge 120 ] || fail "only $frames frames were recorded in several seconds of play"
[ "$digest" = "$(recorded_digest "$demo")" ] ||
    fail "--timedemo's final digest $digest is not the recording's $(recorded_digest "$demo")"

# ---- An existing file is not overwritten without --force, and nothing else starts.
before=$(md5sum <"$demo")
start_game_with --record "$demo"
expect_end 10
[ "$exit_status" -eq 1 ] || fail "--record onto an existing file ended with status $exit_status, not 1"
grep -q "it exists already (--force replaces it)" "$WORK/game.err" || fail "--record onto an existing file said: $(cat "$WORK/game.err")"
[ "$(md5sum <"$demo")" = "$before" ] || fail "--record without --force changed the existing file"

# ---- In the window: the recorded game shows, and Escape stops it with status 0 before its end.
start_game_with --playdemo "$demo"
wait_for_game playing
game_running || fail "--playdemo ended at once"
hold_until 15 game_ended Escape || fail "--playdemo was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended --playdemo with status $exit_status, not 0"

# ---- Left alone, it plays to its end at the game's own pace and ends with status 0.
start_game_with --playdemo "$demo"
expect_end 60
[ "$exit_status" -eq 0 ] || fail "--playdemo ended with status $exit_status: $(cat "$WORK/game.err")"

# ---- SIGTERM ends a recording game as a request to close does: the recording is complete.
start_game_with --record "$WORK/term.sjdemo"
wait_for_game
sleep 1
kill -TERM "$game_pid"
expect_end 10
[ "$exit_status" -eq 0 ] || fail "SIGTERM ended the recording game with status $exit_status, not 0"
status=$(timedemo "$WORK/term.sjdemo")
[ "$status" -eq 0 ] || fail "the recording ended by SIGTERM does not play: $(cat "$WORK/timedemo.err")"

# ---- SIGKILL leaves it cut short: it plays to its last whole frame and says where it was cut, with status 1.
start_game_with --record "$WORK/kill.sjdemo"
wait_for_game
sleep 1
kill -KILL "$game_pid"
expect_end 10
status=$(timedemo "$WORK/kill.sjdemo")
[ "$status" -eq 1 ] || fail "the recording cut by SIGKILL played with status $status, not 1"
grep -Eq "^sjoslag: .*kill.sjdemo: cut short after frame [0-9]+: the program ended while recording$" \
    "$WORK/timedemo.err" || fail "the cut recording said: $(cat "$WORK/timedemo.err")"
[ "$(wc -l <"$WORK/timedemo.err")" -eq 1 ] || fail "the cut recording said more than one line"

echo "PASS: recorded $frames frames, played them back to the same digest, headless and in the window"
