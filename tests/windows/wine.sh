#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build under Wine: its unit suites, the recordings' digests against the Linux build's, the command
# line, and the release zip unpacked into a folder with a space and "ø" and played, and recorded, from another
# folder.
#
#   tests/windows/wine.sh WINDOWS-BUILD NATIVE-BUILD
#
# WINDOWS-BUILD holds sjoslag.exe, sjoslag_tests.exe and the zip (tools/windows/test.sh makes it); NATIVE-BUILD is
# a Linux build of the same sources, whose game gives the digests the Windows game must give. Wine runs with a
# prefix of its own and the game on a private Xvfb; both are gone when the script ends, whatever happens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 WINDOWS-BUILD NATIVE-BUILD}" && pwd)
native=$(cd "${2:?usage: $0 WINDOWS-BUILD NATIVE-BUILD}" && pwd)
zip=$(ls "$build"/sjoslag-*-windows-x86_64.zip)
for tool in wine wineserver unzip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh test)" >&2; exit 1; }
done

# Wine's own folder and the unpacked game, apart from the e2e helpers' folder (kept on failure for its
# screenshots): Wine's prefix is large and always goes.
wine_home=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-wine.XXXXXX")
export WINEPREFIX=$wine_home/prefix WINEARCH=win64 WINEDEBUG=-all
# No installers for .NET and Gecko: the game needs neither, and asking for them would stall without a network.
export WINEDLLOVERRIDES="mscoree,mshtml="
unpacked="$wine_home/Spill med ø"
mkdir -p "$unpacked" "$wine_home/elsewhere"
unzip -q "$zip" -d "$unpacked"
game="$unpacked/$(basename "$zip" .zip)/sjoslag.exe"
[ -f "$game" ] || { echo "FAIL: the zip has no $(basename "$zip" .zip)/sjoslag.exe" >&2; rm -rf "$wine_home"; exit 1; }

# What a player unzips: one folder with everything beside the executable, and no DLL to keep in step.
top=$(dirname "$game")
for file in sjoslag.exe Pic0.gif Pic10.gif Icon.png LiberationSerif-Regular.ttf LiberationSerif-LICENSE.txt \
    LICENSE.txt README.txt licenses/libraries.txt licenses/SDL2/LICENSE.txt licenses/FreeType/FTL.TXT; do
    [ -f "$top/$file" ] || { echo "FAIL: the zip has no $file" >&2; rm -rf "$wine_home"; exit 1; }
done
if ls "$top" | grep -qi '\.dll$'; then
    echo "FAIL: the zip holds DLLs: $(ls "$top" | grep -i '\.dll$')" >&2
    rm -rf "$wine_home"
    exit 1
fi

# shellcheck source=../e2e/lib.sh
. "$here/../e2e/lib.sh" "$game"
windows_cleanup() {
    local status=$?
    set +e  # everything here runs, whatever fails
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$wine_home"
    (exit "$status")
    cleanup
}
trap windows_cleanup EXIT

# Wine keeps its server's socket in a folder of the temporary folder: in Wine's own here, removed with it.
mkdir "$wine_home/tmp"
export TMPDIR=$wine_home/tmp

passed=0
ok() {
    passed=$((passed + 1))
    echo "ok - $*"
}
ok "the zip holds the game, its pictures, the font and the licences, and no DLL"

# Windows programs run with the X server up: Wine's first start makes its prefix, and GUI programs need a display.
require_x_tools
start_xvfb
timeout 300 wineboot --init >/dev/null 2>&1 || fail "Wine could not make its prefix in $WINEPREFIX"

# The unit suites, cross-built. Two of the pad suites give the player's mapping file a folder of their own
# through XDG_CONFIG_HOME, which Windows does not read: its file lies in %APPDATA%\Sjøslag.
xdg_only=PadTest.AMappingFileSDLCannotUseCostsOneLineAndPadsPlayOn:PadTest.APadOnlyThePlayersMappingsKnowIsFoundAtStartUp
if ! (cd "$build" && timeout 600 wine ./tests/sjoslag_tests.exe --gtest_brief=1 --gtest_filter="-$xdg_only" \
    >"$WORK/unit.out" 2>&1); then
    tail -60 "$WORK/unit.out" >&2
    fail "the unit suites failed under Wine"
fi
ok "unit suites: $(grep -E '^\[  PASSED  \]' "$WORK/unit.out" | tr -s ' ')"

# Every recording plays to the same final digest on both systems: the rules compile the same, floating point
# included. Playback itself stops with status 1 at the first frame whose digest differs from the recorded one.
for demo in "$here"/../demos/*.sjdemo; do
    name=$(basename "$demo" .sjdemo)
    linux=$("$native/sjoslag" --timedemo "$demo" | sed -n 's/.*final digest \([0-9a-f]*\)$/\1/p')
    windows=$(cd "$build" && timeout 120 wine ./sjoslag.exe --timedemo "$(winepath -w "$demo" 2>/dev/null)" \
        2>"$WORK/timedemo.err" | tr -d '\r' | sed -n 's/.*final digest \([0-9a-f]*\)$/\1/p') ||
        fail "--timedemo $name failed under Wine: $(cat "$WORK/timedemo.err")"
    [ -n "$linux" ] || fail "the Linux build gave no digest for $name"
    [ "$windows" = "$linux" ] || fail "$name: final digest $windows on Windows, $linux on Linux"
    ok "$name: final digest $windows on both systems"
done

# The command line, from the unpacked game: help on standard output with status 0, a wrong option with status 2.
status=0
(cd "$wine_home/elsewhere" && timeout 60 wine "$game" --help >"$WORK/help.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "--help gave status $status: $(cat "$WORK/help.out")"
grep -q -- '--window' "$WORK/help.out" || fail "--help printed no option list: $(cat "$WORK/help.out")"
ok "--help: the options, status 0"
status=0
(cd "$wine_home/elsewhere" && timeout 60 wine "$game" --no-such-option >"$WORK/unknown.out" 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave status $status, not 2"
grep -q "unknown option '--no-such-option'" "$WORK/unknown.out" || fail "no word on the unknown option"
ok "an unknown option: named, status 2"

# A game that cannot start says why on standard error and ends with status 1. (Where standard error goes nowhere,
# as for a game double-clicked in Explorer, it says so in a message box; under Wine a program started with its
# standard handles closed shows no window at all, so that case is not played here.)
broken="$wine_home/broken ø"
cp -r "$(dirname "$game")" "$broken"
rm "$broken/Pic3.gif"
status=0
(cd "$wine_home/elsewhere" && timeout 60 wine "$broken/sjoslag.exe" >"$WORK/broken.out" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "a game without its pictures ended with status $status, not 1"
grep -q "Pic3.gif is missing" "$WORK/broken.out" ||
    fail "a game without its pictures did not say so: $(cat "$WORK/broken.out")"
ok "a game without its pictures says so on standard error, status 1"

# The recording's file is checked before any window opens: a file that is there is kept unless --force is given,
# and a folder is never taken for a file.
cd "$wine_home/elsewhere"
recording="opptak ø.sjdemo"
echo "an older file" >"$recording"
mkdir "mappe ø"
status=0
timeout 60 wine "$game" --record "$recording" >"$WORK/exists.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--record onto a file that is there gave status $status, not 1"
grep -q "exists already (--force replaces it)" "$WORK/exists.out" ||
    fail "--record onto a file that is there said: $(cat "$WORK/exists.out")"
[ "$(cat "$recording")" = "an older file" ] || fail "--record without --force changed the file that was there"
status=0
timeout 60 wine "$game" --record "mappe ø" --force >"$WORK/folder.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--record onto a folder gave status $status, not 1"
grep -q "it is a folder, and only a file can hold a recording" "$WORK/folder.out" ||
    fail "--record onto a folder said: $(cat "$WORK/folder.out")"
ok "--record keeps a file that is there without --force, and takes no folder for a file"

# The game itself, full screen on the 800 x 600 screen, started from another folder: it finds its pictures and
# font beside itself. It is recorded, replacing the older file (--force): the new recording grows under a name of
# its own and takes the file's place, while open, once the game has begun.
start_game_under_wine() {
    wine "$game" "$@" >"$WORK/game.out" 2>"$WORK/game.err" &
    game_pid=$!
}
start_game_under_wine --record "$recording" --force
wait_for_game first
[ "$(count_colour "$WORK/first.png" 800x100+0+200 $SKY)" -gt 60000 ] || fail "no sky"
sea=$(count_colour "$WORK/first.png" 796x114+2+402 $SEA)
[ "$sea" -ge $((796 * 114 * 7 / 10)) ] || fail "rows 402-515 hold only $sea pixels of sea blue"
ok "the unpacked game shows the sky and the sea (from \"$unpacked\")"

# Down flies the plane out of its starting rows; it is let go as soon as it has left them.
plane_left_its_rows() {
    shot flying
    [ "$(count_colour "$WORK/flying.png" "$PLANE_BAND" $SKY)" -ge $((800 * 42 - 400)) ]
}
hold_until 20 plane_left_its_rows Down || fail "the plane did not leave its rows while Down was held"
ok "the plane flies down while Down is held"

hold Escape
expect_end 20
[ "$exit_status" -eq 0 ] || fail "Escape ended the game with status $exit_status: $(cat "$WORK/game.err")"
ok "Escape ends the game with status 0, its recording whole"

# The recording made on Windows plays to the same final digest on both systems.
[ "$(head -c 6 "$recording")" = SJDEMO ] || fail "the older file was not replaced by the recording"
[ "$(find . -maxdepth 1 -name "$recording.*" | wc -l)" -eq 0 ] || fail "the new recording's own name was left"
linux=$("$native/sjoslag" --timedemo "$recording" | sed -n 's/.*final digest \([0-9a-f]*\)$/\1/p')
windows=$(timeout 120 wine "$game" --timedemo "$recording" 2>"$WORK/timedemo.err" | tr -d '\r' |
    sed -n 's/.*final digest \([0-9a-f]*\)$/\1/p') ||
    fail "--timedemo of the recording made on Windows failed: $(cat "$WORK/timedemo.err")"
[ -n "$linux" ] || fail "the Linux build gave no digest for the recording made on Windows"
[ "$windows" = "$linux" ] || fail "the recording made on Windows: final digest $windows on Windows, $linux on Linux"
ok "the recording made on Windows replaced the older file and plays to digest $windows on both systems"

# The player's settings file lies in %APPDATA%\Sjøslag: its speed of 50 paces the game at 30 frames a second
# (--stats says so), and an entry out of range is told in one line naming the file while the game plays on.
appdata=$(timeout 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
[ -n "$appdata" ] || fail "Wine names no APPDATA folder"
settings_folder="$(winepath -u "$appdata" 2>/dev/null)/Sjøslag"
mkdir -p "$settings_folder"
printf 'speed = 50\nrumble = 7\n' >"$settings_folder/settings.toml"
before=$(md5sum <"$settings_folder/settings.toml")
start_game_under_wine --stats
wait_for_game settings
sleep 2
hold Escape
expect_end 20
[ "$exit_status" -eq 0 ] || fail "the game with a settings file ended with status $exit_status: $(cat "$WORK/game.err")"
tr -d '\r' <"$WORK/game.out" | grep -q 'paced at 30 a second (game speed 50 %)' ||
    fail "the settings file's speed 50 was not used: $(cat "$WORK/game.out")"
[ "$(tr -d '\r' <"$WORK/game.err" | grep -c 'settings.toml:2:10: rumble takes true or false, not 7')" -eq 1 ] ||
    fail "the bad entry was not told in one line naming the file: $(cat "$WORK/game.err")"
[ "$(md5sum <"$settings_folder/settings.toml")" = "$before" ] || fail "reading the settings file changed it"
ok "the settings file in %APPDATA%\\Sjøslag is read: paced at 30 a second, its bad entry told in one line"

echo "windows: $passed passed, 0 failed"
