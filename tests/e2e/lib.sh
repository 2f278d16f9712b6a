# SPDX-License-Identifier: MIT
# Helpers for the tests that play the real game in a window: a private Xvfb, the game, held keys and screenshots.
# Sourced by the test scripts; each script passes the game's executable as its first argument.

set -euo pipefail

readonly SKIP=77                # CTest's SKIP_RETURN_CODE for these tests
readonly HOLD=0.4               # seconds a key is held: the game polls the keyboard once a frame, so a quick tap
                                # can fall between two polls and never be seen
SCREEN=${SCREEN:-800x600x24}   # the game's own size, so every game pixel is one screen pixel

GAME=${1:?usage: $0 path/to/sjoslag}
PICTURES=$(dirname "$GAME")     # the built Pic0.gif .. Pic10.gif lie beside the game
WORK=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-e2e.XXXXXX")
xvfb_pid=""
game_pid=""
exit_commands=()

# Adds COMMAND (a line of shell) to what the script does as it ends, whether it passes or fails: a script that
# makes more to clean up adds it here, so the game, Xvfb and $WORK are still taken care of. Later additions run
# first.
at_exit() { exit_commands=("$1" "${exit_commands[@]}"); }

cleanup() {
    local status=$? command
    for command in "${exit_commands[@]}"; do
        eval "$command" || true
    done
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ] || [ "$status" -eq "$SKIP" ]; then
        rm -rf "$WORK"
    else
        echo "The screenshots and logs of this run are kept in $WORK" >&2
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/game.err" ]; then
        echo "--- the game's standard error:" >&2
        cat "$WORK/game.err" >&2
    fi
    exit 1
}

# Skips the test when there is no Xvfb at all; the other tools are part of the test's dependencies.
require_x_tools() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed (tools/install-deps.sh installs it)"
        exit "$SKIP"
    fi
    local tool
    for tool in xdotool import convert; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (tools/install-deps.sh installs it)"
    done
}

# Starts a private X server on the first free display number and points DISPLAY at it. Key repeat is pushed far
# out: a held R or J that repeated would type letters into the console. The server does not reset when its last
# client leaves: a game started again right after one ended would otherwise find the display refusing it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset -ardelay 30000 -arinterval 30000 \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 200); do
        [ -s "$WORK/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb gave no display number within 20 seconds"
    export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
    # The game is to find this X server and nothing else.
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Starts openbox, a small window manager, on the private X server and waits until it manages the screen (it names
# itself on the root window). Skips the test where openbox is not installed.
start_window_manager() {
    command -v openbox >/dev/null 2>&1 || { echo "SKIP: openbox is not installed"; exit "$SKIP"; }
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    local wm_pid=$!
    at_exit "kill $wm_pid 2>/dev/null; wait $wm_pid 2>/dev/null"
    wait_until 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# The game's window, once it has one: its X window id.
game_window() { xdotool search --sync --class sjoslag 2>/dev/null | head -n 1; }

# Built with AddressSanitizer, the game runs here without its leak check: the GL driver that SDL loads for a
# window (Mesa's, on Xvfb) keeps two small blocks, and SDL unloads it before the check, so no suppression can name
# it. Our own code's leaks are checked by the unit suites, SDL's window platform among them; every other error
# AddressSanitizer finds still ends the game with a failing status.
# The arguments are passed to the game. A script's background job ignores SIGINT; the game is given the default
# back, as in a terminal, so that Ctrl+C reaches it.
# The game keeps its settings and screenshots in folders of the test's own, never the user's.
start_game() {
    mkdir -p "$WORK/config"
    XDG_CONFIG_HOME="$WORK/config" XDG_PICTURES_DIR="$WORK/pictures" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env --default-signal=INT "$GAME" "$@" \
        >"$WORK/game.out" 2>"$WORK/game.err" &
    game_pid=$!
}

game_running() { kill -0 "$game_pid" 2>/dev/null; }

# Saves the whole screen as $WORK/NAME.png.
shot() { import -silent -window root "$WORK/$1.png"; }

# Reads two pictures of the same size, the first cut to GEOMETRY (WIDTHxHEIGHT+X+Y) and the second as given (an
# ImageMagick argument list in an array named by $3), and prints what FORMAT computes over the "near" mask: white
# where no channel of the two differs by more than TOLERANCE steps of 255, black elsewhere.
near_mask() {
    local file=$1 geometry=$2 other=$3 tolerance=$4 format=$5
    local -n _second_image=$other
    # The threshold sits half a step above the tolerance, so a difference of exactly TOLERANCE counts as near.
    convert "$file" -crop "$geometry" +repage -alpha off "${_second_image[@]}" \
        -compose difference -composite -separate -evaluate-sequence max \
        -threshold "$(awk -v t="$tolerance" 'BEGIN { printf "%.3f%%", 100 * (t + 0.5) / 255 }')" -negate \
        -format "$format" info:
}

# How many pixels of the part are within TOLERANCE (per channel; default 12) of the colour R G B.
count_colour() {
    local file=$1 geometry=$2 r=$3 g=$4 b=$5 tolerance=${6:-12}
    local plain=(\( +clone -fill "rgb($r,$g,$b)" -colorize 100 \))
    near_mask "$file" "$geometry" plain "$tolerance" '%[fx:round(mean*w*h)]'
}

# The share, in percent, of the part's pixels that are within TOLERANCE of the same pixels of PICTURE, which
# has the part's size. The game keeps 16-bit pixels, so its colours are a few steps off the picture's.
percent_like_picture() {
    local file=$1 geometry=$2 tolerance=${4:-12}
    local picture=("$3" -alpha off)
    near_mask "$file" "$geometry" picture "$tolerance" '%[fx:int(100*mean)]'
}

# How many pixels of the part differ (by more than TOLERANCE in some channel) between two screenshots.
count_changed() {
    local first=$1 second=$2 geometry=$3 tolerance=${4:-24}
    local part=(\( "$second" -crop "$geometry" +repage -alpha off \))
    near_mask "$first" "$geometry" part "$tolerance" '%[fx:round((1-mean)*w*h)]'
}

# On screen: the sky is the raw 16-bit pixel 2045, the sea pure blue with a dark-blue outline.
readonly SKY="0 255 239" SEA="0 0 255" DARK_BLUE="0 0 192" BLACK="0 0 0"

# Waits until the game has shown its first frames: most of the sky band is sky. Saves it as $WORK/NAME.png.
wait_for_game() {
    local name=${1:-first} i
    for i in $(seq 150); do
        game_running || fail "the game ended before showing a frame"
        if shot "$name" 2>/dev/null &&
            [ "$(count_colour "$WORK/$name.png" 800x100+0+200 $SKY)" -gt 60000 ]; then
            return 0
        fi
        sleep 0.2
    done
    fail "the game showed no sky within 30 seconds"
}

# Runs CHECK (a command with its arguments) until it succeeds, for up to SECONDS; fails when it never does.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while ! "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Lets go of the keys and gives the game a few frames to see them up: a key pressed again at once would look held
# throughout, and P, for one, acts only on a new press.
release() {
    xdotool keyup "$@"
    sleep "$HOLD"
}

# Holds the keys (xdotool key names) down together for a few frames, then lets go.
hold() {
    xdotool keydown "$@"
    sleep "$HOLD"
    release "$@"
}

# Holds the keys down until CHECK succeeds (for up to SECONDS), then lets go; fails when it never does. The game
# polls the keyboard once a frame, and not at all while a level banner grows (the laser may have destroyed the
# submarine), so a key whose effect can be seen is held until it shows.
hold_until() {
    local seconds=$1 check=$2
    shift 2
    xdotool keydown "$@"
    local status=0
    wait_until "$seconds" $check || status=$?
    release "$@"
    return "$status"
}

game_ended() { ! game_running; }

# The plane's rows at the start of a game (it flies at rows 30-67 unless sent up or down), with a pixel to spare.
readonly PLANE_BAND=800x42+0+28

# Paused, the plane (8 pixels a frame otherwise) stands still. Only a bomb leaving the plane or an explosion
# playing out can still change the band, so a caller repeats the check until they are gone.
stands_still() {
    shot still1
    sleep 0.8
    shot still2
    [ "$(count_changed "$WORK/still1.png" "$WORK/still2.png" "$PLANE_BAND")" -le 20 ]
}
moves() {
    shot moving1
    sleep 0.3
    shot moving2
    [ "$(count_changed "$WORK/moving1.png" "$WORK/moving2.png" "$PLANE_BAND")" -ge 200 ]
}

# Types the text as key presses, which reach the game as typed characters.
type_text() { xdotool type --delay 60 "$1"; }

# Waits up to SECONDS for the game to end and sets exit_status to its status.
expect_end() {
    local seconds=$1 i
    for i in $(seq $((seconds * 10))); do
        game_running || break
        sleep 0.1
    done
    game_running && fail "the game was still running $seconds seconds later"
    exit_status=0
    wait "$game_pid" || exit_status=$?
    game_pid=""
}

# Plays a recording headless, without any display, into $WORK/timedemo.out and .err; prints its exit status.
timedemo() {
    local status=0
    env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 "$GAME" --timedemo "$1" \
        >"$WORK/timedemo.out" 2>"$WORK/timedemo.err" || status=$?
    echo "$status"
}

# The digest at the end of a complete recording: its last 8 bytes, a little-endian number.
recorded_digest() {
    local size
    size=$(stat -c %s "$1")
    od -An -tx1 -j $((size - 8)) -N 8 "$1" | tr -d ' \n' | sed 's/\(..\)/\1 /g' |
        awk '{ for (i = NF; i >= 1; --i) printf "%s", $i; print "" }'
}
