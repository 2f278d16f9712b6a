#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A request to close from outside (SIGTERM from the desktop, SIGINT from Ctrl+C in a terminal) ends the game
# through its shut-down with status 0, and leaves no file in the temporary folder. With SDL told to leave the
# signals alone (sdl_handlers_off), the game's own handling still ends it so, and a recording it was making is
# complete and plays to its end. Usage: signals.sh GAME TERM|INT [sdl_handlers_off]
source "$(dirname "$0")/lib.sh"

signal=${2:?usage: $0 path/to/sjoslag TERM|INT [sdl_handlers_off]}
mode=${3:-}

require_x_tools
start_xvfb
mkdir "$WORK/tmp"
export TMPDIR=$WORK/tmp
demo=$WORK/game.sjdemo
if [ "$mode" = sdl_handlers_off ]; then
    export SDL_NO_SIGNAL_HANDLERS=1
    start_game --record "$demo"
else
    start_game
fi
wait_for_game
sleep 1

kill -s "$signal" "$game_pid"
expect_end 10
[ "$exit_status" -eq 0 ] || fail "SIG$signal ended the game with status $exit_status, not 0"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the game left files in its temporary folder: $(ls -A "$WORK/tmp")"
[ ! -s "$WORK/game.err" ] || fail "the game wrote on standard error"

if [ "$mode" = sdl_handlers_off ]; then
    status=0
    env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$GAME" --timedemo "$demo" >"$WORK/timedemo.out" \
        2>"$WORK/timedemo.err" || status=$?
    [ "$status" -eq 0 ] || fail "the recording ended by SIG$signal does not play to its end: $(cat "$WORK/timedemo.err")"
    echo "PASS: SIG$signal, with SDL's handlers off, ends the game with status 0 and a complete recording"
else
    echo "PASS: SIG$signal ends the game with status 0 and no temporary file"
fi
