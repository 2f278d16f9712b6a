#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Game speed: at --speed 50 the window shows about 30 frames a second and --stats says so; a --speed on the
# command line wins over the settings file's for that run and is not written back; the file's own speed holds
# without it; and a game recorded at speed 50 plays back headless to its own final digest.
source "$(dirname "$0")/lib.sh"

# Plays for SECONDS, quits with Escape and sets rate to what --stats printed for the frames shown a second, and
# pace to the rate it says they were paced at.
play_and_read_stats() {
    local seconds=$1
    wait_for_game
    sleep "$seconds"
    hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
    expect_end 5
    [ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status: $(cat "$WORK/game.err")"
    local line
    line=$(grep '^presented ' "$WORK/game.out") || fail "--stats printed no line: $(cat "$WORK/game.out")"
    [[ "$line" =~ \(([0-9.]+)\ a\ second\).*\;\ paced\ at\ ([0-9.]+)\ a\ second\ \(game\ speed\ ([0-9]+)\ %\) ]] ||
        fail "--stats printed '$line'"
    rate=${BASH_REMATCH[1]}
    pace=${BASH_REMATCH[2]}
    speed=${BASH_REMATCH[3]}
}

# Whether the rate lies within LOW and HIGH.
between() { awk -v r="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(r >= lo && r <= hi) }'; }

require_x_tools
start_xvfb

# ---- --speed 50: 30 frames a second.
start_game --window --speed 50 --stats
play_and_read_stats 4
[ "$speed" = 50 ] && [ "$pace" = 30 ] || fail "--stats says game speed $speed paced at $pace, not 50 and 30"
between "$rate" 27 31 || fail "at --speed 50 the window showed $rate frames a second, not about 30"

# ---- The settings file says 60 %; --speed 50 holds for this run and the file is left as it was.
config=$WORK/my-settings.toml
printf 'speed = 60\nrumble = false\n' >"$config"
before=$(md5sum <"$config")
start_game --window --config "$config" --speed 50 --stats
play_and_read_stats 2
[ "$pace" = 30 ] || fail "with --speed 50 over the file's 60, the game was paced at $pace a second"
[ "$(md5sum <"$config")" = "$before" ] || fail "the command line's speed was written into the settings file"

# ---- Without --speed the file's 60 % holds: 36 frames a second.
start_game --window --config "$config" --stats
play_and_read_stats 3
[ "$pace" = 36 ] || fail "the file's speed 60 paced the game at $pace a second, not 36"
between "$rate" 32.5 37.5 || fail "at the file's speed 60 the window showed $rate frames a second, not about 36"

# ---- Recorded at speed 50, the game plays back headless to the recording's own final digest.
demo=$WORK/slow.sjdemo
start_game --record "$demo" --speed 50
wait_for_game
hold Right
hold Control_L
hold Down Shift_L
hold p
sleep 0.5
hold p
hold Left Control_L
sleep 2
hold_until 15 game_ended Escape || fail "the recording game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "the recording game ended with status $exit_status: $(cat "$WORK/game.err")"
status=$(timedemo "$demo")
[ "$status" -eq 0 ] || fail "--timedemo of the game recorded at speed 50 ended with status $status: $(cat "$WORK/timedemo.err")"
line=$(cat "$WORK/timedemo.out")
[[ "$line" =~ final\ digest\ ([0-9a-f]{16})$ ]] || fail "--timedemo printed '$line'"
[ "${BASH_REMATCH[1]}" = "$(recorded_digest "$demo")" ] ||
    fail "--timedemo's final digest ${BASH_REMATCH[1]} is not the recording's $(recorded_digest "$demo")"
echo "PASS: speed 50 shows $rate frames a second, the command line's speed is not saved, and a slow recording plays back"
