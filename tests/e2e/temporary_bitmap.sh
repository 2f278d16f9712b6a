#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The temporary bitmaps of start-up leave nothing behind: not when the game is killed with SIGKILL at random
# moments of its start-up (kill), and not when the temporary folder is full, which one line names (full_folder).
# Usage: temporary_bitmap.sh GAME kill|full_folder
source "$(dirname "$0")/lib.sh"
export WORK

case_name=${2:?usage: $0 path/to/sjoslag kill|full_folder}
mkdir "$WORK/tmp"
export TMPDIR=$WORK/tmp

case "$case_name" in
    kill)
        # In a window as a player starts it, and headless, where loading the pictures is most of the run. Each
        # way is timed once, up to its first frame or to its end; the kills fall anywhere within that time.
        require_x_tools
        start_xvfb
        demo=$(dirname "$0")/../demos/console.sjdemo
        now_ms() { echo $(($(date +%s%N) / 1000000)); }
        started=$(now_ms)
        start_game
        wait_for_game
        window_ms=$(($(now_ms) - started))
        kill -KILL "$game_pid"
        wait "$game_pid" 2>/dev/null || true
        started=$(now_ms)
        start_game --timedemo "$demo"
        expect_end 30
        [ "$exit_status" -eq 0 ] || fail "the recording played headless ended with status $exit_status"
        headless_ms=$(($(now_ms) - started))

        kills=25
        for way in window headless; do
            [ "$way" = window ] && span_ms=$window_ms args=() || span_ms=$headless_ms args=(--timedemo "$demo")
            for i in $(seq "$kills"); do
                delay_ms=$((RANDOM % (span_ms + 1)))
                start_game "${args[@]}"
                sleep "$(awk -v ms="$delay_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
                kill -KILL "$game_pid" 2>/dev/null || true
                wait "$game_pid" 2>/dev/null || true
                game_pid=""
                left=$(ls -A "$TMPDIR")
                [ -z "$left" ] ||
                    fail "killed $delay_ms ms after its start ($way, kill $i), the game left in its temporary folder: $left"
            done
        done
        echo "PASS: $kills kills each within the first $window_ms ms in a window and the first $headless_ms ms" \
            "headless left nothing in the temporary folder"
        ;;
    full_folder)
        # A folder of 16 KiB on a file system of its own: the first picture's bitmap does not fit. Mounting needs
        # root; unshare gives the mount a namespace of its own, so it goes with the process.
        command -v unshare >/dev/null 2>&1 && unshare --mount --map-root-user true 2>/dev/null ||
            { echo "SKIP: no mount namespace can be made here"; exit "$SKIP"; }
        status=0
        unshare --mount --map-root-user sh -c '
            mount -t tmpfs -o size=16k tmpfs "$TMPDIR" || exit 99
            status=0
            "$@" || status=$?
            ls -A "$TMPDIR" >"$WORK/left"
            exit $status' sh "$GAME" --timedemo "$(dirname "$0")/../demos/console.sjdemo" \
            >"$WORK/game.out" 2>"$WORK/game.err" || status=$?
        [ "$status" -ne 99 ] || fail "cannot mount a small folder for the test"
        [ "$status" -eq 1 ] || fail "status $status with a full temporary folder, not 1"
        expected="sjoslag: cannot write the temporary bitmap in $TMPDIR: the folder is full"
        [ "$(cat "$WORK/game.err")" = "$expected" ] || fail "the line is not: $expected"
        [ ! -s "$WORK/left" ] || fail "the game left in its temporary folder: $(cat "$WORK/left")"
        echo "PASS: $(cat "$WORK/game.err")"
        ;;
    *) fail "unknown case: $case_name" ;;
esac
