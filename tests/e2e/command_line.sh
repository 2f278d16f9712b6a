#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line, one case at a time: each option's exit status and first line of output, and refused lines.
# No display is given: an option that ends at once must not need one, and a refused line must open no window
# (with no display, trying to would end in status 1, not 2).
# Usage: command_line.sh GAME CASE
set -euo pipefail

game=${1:?usage: $0 path/to/sjoslag CASE}
case_name=${2:?usage: $0 path/to/sjoslag CASE}
work=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

# CASE: arguments | status | the stream that is to hold the output | a pattern for its first line
case "$case_name" in
    help)          args=(--help);          status=0; stream=out; first='^Usage: sjoslag \[OPTION\]\.\.\.$' ;;
    help_short)    args=(-h);              status=0; stream=out; first='^Usage: sjoslag \[OPTION\]\.\.\.$' ;;
    version)       args=(--version);       status=0; stream=out; first='^Sjøslag [0-9]+\.[0-9]+' ;;
    unknown)       args=(--bogus);         status=2; stream=err; first="^sjoslag: unknown option '--bogus' \(see sjoslag --help\)$" ;;
    stray)         args=(--window level5); status=2; stream=err; first="^sjoslag: unexpected argument 'level5' \(see sjoslag --help\)$" ;;
    missing_value) args=(--record);        status=2; stream=err; first='^sjoslag: --record needs a FILE \(see sjoslag --help\)$' ;;
    bad_scaling)   args=(--scaling blurry); status=2; stream=err; first="^sjoslag: --scaling takes sharp, smooth or nearest, not 'blurry'" ;;
    *) echo "unknown case: $case_name" >&2; exit 2 ;;
esac

got=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" "${args[@]}" >"$work/out" 2>"$work/err" || got=$?

fail() {
    echo "FAIL: sjoslag ${args[*]}: $*" >&2
    echo "--- standard output:" >&2; cat "$work/out" >&2
    echo "--- standard error:" >&2; cat "$work/err" >&2
    exit 1
}

[ "$got" -eq "$status" ] || fail "status $got, not $status"
other=$([ "$stream" = out ] && echo err || echo out)
[ -s "$work/$stream" ] || fail "nothing on standard $stream"
[ ! -s "$work/$other" ] || fail "something on standard $other"
head -n 1 "$work/$stream" | grep -Eq "$first" || fail "the first line does not match /$first/"
if [ "$stream" = err ]; then
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line on standard error"
fi
echo "PASS: sjoslag ${args[*]} -> $status: $(head -n 1 "$work/$stream")"
