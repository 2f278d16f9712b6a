#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What becomes of a recording when its disk fills up or its folder is removed while the game is recorded: the game
# plays on to its end, one line says what became of the recording, and the exit status is 3.
#   recording_faults.sh GAME full_disk|folder_removed
source "$(dirname "$0")/lib.sh"

case_name=${2:?usage: $0 path/to/sjoslag full_disk|folder_removed}
readonly INCOMPLETE=3   # the exit status of a game whose recording is not whole where it was asked for

# Plays a recording headless, without any display, into $WORK/timedemo.out and .err; prints its exit status.
timedemo() {
    local status=0
    env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$GAME" --timedemo "$1" \
        >"$WORK/timedemo.out" 2>"$WORK/timedemo.err" || status=$?
    echo "$status"
}

# The lines of the game's standard error that speak of the recording (a slow machine may add one on presenting).
recording_lines() { grep -c "recording" "$WORK/game.err" || true; }

mkdir "$WORK/tmp"
export TMPDIR=$WORK/tmp

case $case_name in
full_disk)
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: mounting a small tmpfs for a full disk needs root (CI runs the tests as root)"
        exit "$SKIP"
    fi
    require_x_tools
    disk=$WORK/disk
    mkdir "$disk"
    mount -t tmpfs -o size=64k tmpfs "$disk" || fail "cannot mount a tmpfs on $disk"
    at_exit "umount -l '$disk'"
    start_xvfb
    demo=$disk/game.sjdemo
    start_game --record "$demo"
    wait_for_game
    # The header is written; the rest of the disk goes, but for what the recording's own page still holds: a few
    # thousand bytes, at about three a frame.
    dd if=/dev/zero of="$disk/fill" bs=4k 2>/dev/null || true
    wait_until 60 grep -q "stopped at frame" "$WORK/game.err" || fail "the recording did not stop on the full disk"
    game_running || fail "the game ended when its recording stopped"
    wait_until 5 moves || fail "the plane stopped with the recording"
    hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
    expect_end 5
    [ "$exit_status" -eq "$INCOMPLETE" ] || fail "the game ended with status $exit_status, not $INCOMPLETE"
    [ "$(recording_lines)" -eq 1 ] || fail "the game spoke of the recording other than in one line"
    line=$(grep "recording" "$WORK/game.err")
    [[ "$line" =~ ^sjoslag:\ the\ recording\ into\ $demo\ stopped\ at\ frame\ ([0-9]+):\ No\ space\ left\ on\ device\;\ the\ ([0-9]+)\ frames\ before\ it\ play\ back$ ]] ||
        fail "the game said: $line"
    kept=${BASH_REMATCH[2]}
    # What was written plays to its last whole frame, and says it was cut there.
    status=$(timedemo "$demo")
    [ "$status" -eq 1 ] || fail "the stopped recording played with status $status, not 1"
    grep -q "cut short after frame $kept: " "$WORK/timedemo.err" ||
        fail "the stopped recording said: $(cat "$WORK/timedemo.err")"
    echo "PASS: the disk filled at frame $((kept + 1)); the game played on, and its $kept frames before play back"
    ;;
folder_removed)
    require_x_tools
    start_xvfb
    mkdir "$WORK/sub"
    demo=$WORK/sub/game.sjdemo
    start_game --record "$demo"
    wait_for_game
    rm -rf "$WORK/sub"
    sleep 1
    hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
    expect_end 5
    [ "$exit_status" -eq "$INCOMPLETE" ] || fail "the game ended with status $exit_status, not $INCOMPLETE"
    [ "$(recording_lines)" -eq 1 ] || fail "the game spoke of the recording other than in one line"
    line=$(grep "recording" "$WORK/game.err")
    [[ "$line" =~ ^sjoslag:\ the\ folder\ of\ $demo\ was\ removed\ while\ the\ game\ was\ recorded\;\ the\ recording\ is\ kept\ as\ ($TMPDIR/sjoslag-recording-[A-Za-z0-9]{6}\.sjdemo)$ ]] ||
        fail "the game said: $line"
    kept=${BASH_REMATCH[1]}
    status=$(timedemo "$kept")
    [ "$status" -eq 0 ] || fail "the kept recording played with status $status: $(cat "$WORK/timedemo.err")"
    echo "PASS: the recording whose folder was removed is kept as $kept and plays to its end"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
