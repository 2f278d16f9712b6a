#!/usr/bin/env bash
# A short game played with the keys: fly, bomb, laser, pause, the console with "shieldup", then "exit".
# Real time is not frame-exact, so only what holds at any timing is checked: the counters change, a paused game
# stands still, the console box shows, the shield box shows, and the command ends the game with status 0.
# The plane is never sent up or down, so it stays in rows 30-67 (the band checked below).
source "$(dirname "$0")/lib.sh"

readonly BAND=800x42+0+28             # the plane's rows, with a pixel to spare above and below
readonly CONSOLE_BOX=211x29+0+0       # picture 9, drawn at the top-left corner while the console is open
readonly CONSOLE_TEXT=190x18+8+6      # where the typed command is written, inside the box's light face
readonly LASERS_COUNTER=60x22+64+547  # the counters' digits at x 68 on the bottom strip
readonly BOMBS_COUNTER=60x22+64+575

console_box_percent() { percent_like_picture "$WORK/$1.png" "$CONSOLE_BOX" "$PICTURES/Pic9.gif"; }

require_x_tools
start_xvfb
start_game
wait_for_game start
[ "$(console_box_percent start)" -lt 20 ] || fail "the console box shows before the console was opened"

# Fly: the arrows only turn the plane.
hold Right
hold Left

# A bomb: the bomb counter (75) goes down. A packet could add five, but never brings back the same number.
hold Control_L
sleep 0.3
shot bombed
[ "$(count_changed "$WORK/start.png" "$WORK/bombed.png" "$BOMBS_COUNTER")" -ge 5 ] ||
    fail "the bomb counter did not change after Ctrl"

# The laser: the laser counter (10) goes down.
hold Shift_L
sleep 0.3
shot lasered
[ "$(count_changed "$WORK/start.png" "$WORK/lasered.png" "$LASERS_COUNTER")" -ge 5 ] ||
    fail "the laser counter did not change after Shift"

# Pause: the plane, which otherwise moves 8 pixels a frame, stands still. An explosion on the plane from just
# before the pause plays out within half a second, so the two shots come later than that.
hold p
sleep 1
shot paused1
sleep 0.8
shot paused2
changed=$(count_changed "$WORK/paused1.png" "$WORK/paused2.png" "$BAND")
[ "$changed" -le 20 ] || fail "the game did not stand still while paused ($changed pixels of the plane's rows changed)"
hold p

# The console: R and J held together open it, and its box shows at the top-left corner.
hold r j
sleep 0.3
shot console
[ "$(console_box_percent console)" -ge 80 ] || fail "no console box at the top-left corner after R and J"
[ "$(count_colour "$WORK/console.png" "$BAND" $DARK_BLUE)" -le 10 ] ||
    fail "a shield box in the plane's rows before the shield was raised"

type_text shieldup
sleep 0.3
shot typed
[ "$(console_box_percent typed)" -ge 60 ] || fail "the console box is gone while typing"
[ "$(count_colour "$WORK/typed.png" "$CONSOLE_TEXT" $BLACK 40)" -ge 15 ] || fail "no typed text in the console box"

# Enter runs the command and closes the console; the shield box outlines the plane in dark blue. The plane is out
# of sight for a quarter of a second of each 2.2-second round of the screen, so a few shots are taken.
xdotool key Return
shielded=""
for attempt in 1 2 3 4 5 6 7 8; do
    sleep 0.3
    shot "shield$attempt"
    if [ "$(count_colour "$WORK/shield$attempt.png" "$BAND" $DARK_BLUE)" -ge 40 ]; then
        shielded=$attempt
        break
    fi
done
[ -n "$shielded" ] || fail "no dark-blue shield box in the plane's rows after \"shieldup\""
[ "$(console_box_percent "shield$shielded")" -lt 20 ] || fail "the console box still shows after Enter"

# Enter has left the command and a carriage return in the console's text: "exit" needs a freshly opened console.
hold r j
sleep 0.3
shot console2
[ "$(console_box_percent console2)" -ge 80 ] || fail "no console box after R and J the second time"
[ "$(count_colour "$WORK/console2.png" "$BAND" $DARK_BLUE)" -le 10 ] ||
    fail "the shield box stays dark blue while the console is shown (it is drawn in the console's black then)"
type_text exit
xdotool key Return
expect_end 15
[ "$exit_status" -eq 0 ] || fail "\"exit\" ended the game with status $exit_status, not 0"
echo "PASS: flew, bombed, fired, paused, raised the shield and left through the console"
