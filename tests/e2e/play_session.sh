#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A short game played with the keys: fly, bomb, laser, pause, the console with "shieldup", then "exit".
# Real time is not frame-exact, so only what holds at any timing is checked: the counters change, a paused game
# stands still, the console box shows, the shield box shows, and the command ends the game with status 0.
# The plane is never sent up or down, so it stays in rows 30-67 (the band checked below).
source "$(dirname "$0")/lib.sh"

readonly CONSOLE_BOX=211x29+0+0       # picture 9, drawn at the top-left corner while the console is open
readonly CONSOLE_TEXT=190x18+8+6      # where the typed command is written, inside the box's light face
readonly LASERS_COUNTER=60x22+64+547  # the counters' digits at x 68 on the bottom strip
readonly BOMBS_COUNTER=60x22+64+575

console_box_percent() { percent_like_picture "$WORK/$1.png" "$CONSOLE_BOX" "$PICTURES/Pic9.gif"; }

# The counters start at 75 bombs and 10 lasers. A packet can add five bombs or two lasers, but never brings a
# counter back to its starting number once a shot has been taken.
bomb_counter_changed() {
    shot bombed
    [ "$(count_changed "$WORK/start.png" "$WORK/bombed.png" "$BOMBS_COUNTER")" -ge 5 ]
}
laser_counter_changed() {
    shot lasered
    [ "$(count_changed "$WORK/start.png" "$WORK/lasered.png" "$LASERS_COUNTER")" -ge 5 ]
}
console_shown() {
    shot console
    [ "$(console_box_percent console)" -ge 80 ]
}
command_shown() {
    shot typed
    [ "$(count_colour "$WORK/typed.png" "$CONSOLE_TEXT" $BLACK 40)" -ge 15 ]
}
shield_shown() {
    shot shield
    [ "$(count_colour "$WORK/shield.png" "$PLANE_BAND" $DARK_BLUE)" -ge 40 ]
}

require_x_tools
start_xvfb
start_game
wait_for_game start
[ "$(console_box_percent start)" -lt 20 ] || fail "the console box shows before the console was opened"

# Fly: the arrows only turn the plane.
hold Right
hold Left

hold_until 20 bomb_counter_changed Control_L || fail "the bomb counter did not change while Ctrl was held"
hold_until 20 laser_counter_changed Shift_L || fail "the laser counter did not change while Shift was held"

hold_until 20 stands_still p || fail "the game did not stand still while paused"
hold_until 20 moves p || fail "the game did not go on after P was pressed again"

# The console: R and J held together open it (and pause the game), and its box shows at the top-left corner.
hold_until 20 console_shown r j || fail "no console box at the top-left corner while R and J were held"
[ "$(count_colour "$WORK/console.png" "$PLANE_BAND" $DARK_BLUE)" -le 10 ] ||
    fail "a shield box in the plane's rows before the shield was raised"

type_text shieldup
wait_until 20 command_shown || fail "no typed text in the console box"
[ "$(console_box_percent typed)" -ge 60 ] || fail "the console box is gone while typing"

# Enter runs the command and closes the console; the shield box outlines the plane in dark blue. The plane is out
# of sight for a quarter of a second of each 2.2-second round of the screen, so shots are taken until it shows.
xdotool key Return
wait_until 20 shield_shown || fail "no dark-blue shield box in the plane's rows after \"shieldup\""
[ "$(console_box_percent shield)" -lt 20 ] || fail "the console box still shows after Enter"

# Enter has left the command and a carriage return in the console's text: "exit" needs a freshly opened console.
hold_until 20 console_shown r j || fail "no console box while R and J were held the second time"
[ "$(count_colour "$WORK/console.png" "$PLANE_BAND" $DARK_BLUE)" -le 10 ] ||
    fail "the shield box stays dark blue while the console is shown (it is drawn in the console's black then)"
type_text exit
xdotool key Return
expect_end 15
[ "$exit_status" -eq 0 ] || fail "\"exit\" ended the game with status $exit_status, not 0"
echo "PASS: flew, bombed, fired, paused, raised the shield and left through the console"
