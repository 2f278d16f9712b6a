#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/play.sh as a player runs it, into a build folder of its own: the first run builds, a later one says only
# "building…", and what it built installs whole with `cmake --install` (checked by installed_files.sh).
# Usage: after_play.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-play.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SJOSLAG_BUILD_DIR=$work/build

"$source_dir/tools/play.sh" --version >"$work/first.out" 2>"$work/first.err" ||
    fail "the first tools/play.sh --version failed: $(cat "$work/first.err")"
tail -n 1 "$work/first.out" | grep -q '^Sjøslag ' || fail "the first run did not start the game: $(tail "$work/first.out")"
grep -i 'warning' "$work/first.out" "$work/first.err" && fail "the first build warned"

"$source_dir/tools/play.sh" --version >"$work/later.out" 2>"$work/later.err" ||
    fail "a later tools/play.sh --version failed: $(cat "$work/later.err")"
[ "$(cat "$work/later.out")" = "building…
$(tail -n 1 "$work/first.out")" ] || fail "a later run printed more than \"building…\" and the version: $(cat "$work/later.out")"
[ ! -s "$work/later.err" ] || fail "a later run wrote on standard error: $(cat "$work/later.err")"

bash "$source_dir/tests/package/installed_files.sh" "$SJOSLAG_BUILD_DIR"
echo "PASS: tools/play.sh builds quietly the second time, and what it built installs whole"
