#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the game, passing its arguments on. It builds in build/ (or in $SJOSLAG_BUILD_DIR);
# the first build shows its progress, later ones say "building…" and show only what goes wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SJOSLAG_BUILD_DIR:-build}
tools/install-deps.sh play
first=true
[ -f "$build/CMakeCache.txt" ] && first=false
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF >/dev/null
# The whole build: without tests and benchmarks, that is what `cmake --install` installs.
if $first; then
    cmake --build "$build" -j"$(nproc)"
else
    echo "building…"
    if ! cmake --build "$build" -j"$(nproc)" >"$build/play-build.log" 2>&1; then
        grep -v '^\[ *[0-9]*%\]' "$build/play-build.log" >&2
        exit 1
    fi
fi
exec "$build/sjoslag" "$@"
