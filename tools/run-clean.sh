#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command (a test run) with a temporary folder of its own and a mark in its environment, then fails when it
# left anything behind: a process that carries the mark (an Xvfb, a game) or a file in that folder. The folder is
# removed when all went well and kept, for what failing tests keep of their runs, when not.
# Usage: tools/run-clean.sh COMMAND [ARGUMENT]...   (its status is the command's, or 1 for leftovers)
set -euo pipefail

readonly GRACE=10   # seconds a process may take to go after the command ended (a server's own shut-down)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-run.XXXXXX")
mark="SJOSLAG_RUN=${tmp##*.}"
status=0
env "$mark" TMPDIR="$tmp" "$@" || status=$?

# The processes whose environment holds the mark. This script's own environment does not.
marked() {
    { grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null || true; } | sed 's|^/proc/||; s|/environ$||'
}

left=$(marked)
for _ in $(seq $((GRACE * 10))); do
    [ -n "$left" ] || break
    sleep 0.1
    left=$(marked)
done
if [ -n "$left" ]; then
    echo "LEFT BEHIND: these processes outlived the run:" >&2
    ps -o pid=,args= -p "$(paste -sd, <<<"$left")" >&2 || true
    for pid in $left; do kill -KILL "$pid" 2>/dev/null || true; done
    status=1
fi
if [ -n "$(ls -A "$tmp")" ]; then
    echo "LEFT BEHIND: in the run's temporary folder:" >&2
    ls -A "$tmp" | sed 's/^/    /' >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    rm -rf "$tmp"
else
    echo "The run's temporary folder, with what failing tests kept of their runs, is $tmp" >&2
fi
exit "$status"
