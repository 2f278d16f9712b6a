#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A request to close from outside (SIGTERM from the desktop, SIGINT from Ctrl+C in a terminal) ends the game
# through its shut-down with status 0, and leaves no file in the temporary folder. Usage: signals.sh GAME TERM|INT
source "$(dirname "$0")/lib.sh"

signal=${2:?usage: $0 path/to/sjoslag TERM|INT}

require_x_tools
start_xvfb
mkdir "$WORK/tmp"
export TMPDIR=$WORK/tmp
start_game
wait_for_game
sleep 1

kill -s "$signal" "$game_pid"
expect_end 10
[ "$exit_status" -eq 0 ] || fail "SIG$signal ended the game with status $exit_status, not 0"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the game left files in its temporary folder: $(ls -A "$WORK/tmp")"
[ ! -s "$WORK/game.err" ] || fail "the game wrote on standard error"
echo "PASS: SIG$signal ends the game with status 0 and no temporary file"
