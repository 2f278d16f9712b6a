#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A settings file that does not parse (a list left open at its end): one line naming the file, line and column
# where the parser stopped; the game plays with the
# defaults; a change on the options screen takes effect but leaves the file as it was, until the player chooses
# to replace it.
source "$(dirname "$0")/lib.sh"

press() {
    xdotool key "$1"
    sleep 0.25
}

require_x_tools
start_xvfb
settings="$WORK/config/sjoslag/settings.toml"
mkdir -p "$(dirname "$settings")"
printf 'speed = 75\nrumble = [\n' >"$settings"
before=$(md5sum <"$settings")

start_game
wait_for_game
[ "$(wc -l <"$WORK/game.err")" -eq 1 ] || fail "the broken file did not cost exactly one line: $(cat "$WORK/game.err")"
grep -q "^sjoslag: $settings:2:12: .*; the game plays with the default settings and leaves the file as it is$" \
    "$WORK/game.err" || fail "the broken file was told as: $(cat "$WORK/game.err")"

# Rumble off on the options screen: in effect, but the file is kept.
press F1
press Down
press Down
press Right
press Escape
sleep 0.5
[ "$(md5sum <"$settings")" = "$before" ] || fail "the options screen wrote over the file that could not be read"

# The player chooses to replace it: the row under Game speed.
press F1
press Down
press Down
press Down
press Down
press Return
press Escape
sleep 0.5
grep -qx 'rumble = false' "$settings" || fail "replacing the file did not save the change: $(cat "$settings")"
grep -qx 'speed = 100' "$settings" || fail "the replaced file does not hold the defaults it played with"
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status"
echo "PASS: a broken settings file is told in one line and kept until the player replaces it"
