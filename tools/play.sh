#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target sjoslag
exec build/sjoslag "$@"
