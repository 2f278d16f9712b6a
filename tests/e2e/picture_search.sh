#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the game finds its pictures: beside its executable first, then in ../share/sjoslag relative to it, then
# in the folder it was built for; with none, one line naming every folder searched, and with one picture missing,
# one line naming it and its folder. The game is copied into a folder of its own and started from another working
# folder. Usage: picture_search.sh GAME CASE
source "$(dirname "$0")/lib.sh"

case_name=${2:?usage: $0 path/to/sjoslag CASE}
root=$WORK/root
bin=$root/usr/bin
data=$root/usr/share/sjoslag
mkdir -p "$bin" "$data" "$WORK/elsewhere"
cp "$GAME" "$bin/sjoslag"
copy_pictures() { cp "$PICTURES"/Pic*.gif "$PICTURES/Icon.png" "$1/"; }
GAME=$bin/sjoslag
cd "$WORK/elsewhere"

require_x_tools
start_xvfb
case "$case_name" in
    data_folder | beside_executable)
        [ "$case_name" = data_folder ] && copy_pictures "$data" || copy_pictures "$bin"
        start_game
        wait_for_game
        [ ! -s "$WORK/game.err" ] || fail "the game wrote on standard error"
        hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
        expect_end 5
        [ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status, not 0"
        echo "PASS: the game found its pictures in the $case_name"
        ;;
    beside_executable_first)
        # Both folders hold pictures; the damaged one beside the executable is the one read.
        copy_pictures "$data"
        copy_pictures "$bin"
        head -c 100 "$PICTURES/Pic3.gif" >"$bin/Pic3.gif"
        start_game
        expect_end 30
        [ "$exit_status" -eq 1 ] || fail "status $exit_status with a damaged picture beside the game, not 1"
        grep -q "$bin/Pic3.gif" "$WORK/game.err" || fail "the error does not name the picture beside the game"
        echo "PASS: the folder beside the executable is searched first: $(cat "$WORK/game.err")"
        ;;
    one_missing)
        # The data folder lacks one picture: the line names that picture and that folder.
        copy_pictures "$data"
        rm "$data/Pic3.gif"
        start_game
        expect_end 30
        [ "$exit_status" -eq 1 ] || fail "status $exit_status with a picture missing, not 1"
        [ "$(wc -l <"$WORK/game.err")" -eq 1 ] || fail "not one line on standard error"
        grep -q "^sjoslag: Pic3.gif is missing in $data (searched " "$WORK/game.err" ||
            fail "the error does not name Pic3.gif in $data"
        echo "PASS: $(cat "$WORK/game.err")"
        ;;
    none)
        start_game
        expect_end 30
        [ "$exit_status" -eq 1 ] || fail "status $exit_status without pictures, not 1"
        [ "$(wc -l <"$WORK/game.err")" -eq 1 ] || fail "not one line on standard error"
        for folder in "$bin" "$data"; do
            grep -qF "$folder" "$WORK/game.err" || fail "the error does not name $folder"
        done
        grep -Eq ' and /[^ ]*share/sjoslag$' "$WORK/game.err" || fail "the error does not name the built-in data folder"
        echo "PASS: $(cat "$WORK/game.err")"
        ;;
    *) fail "unknown case: $case_name" ;;
esac
