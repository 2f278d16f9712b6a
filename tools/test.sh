#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: as built for play, the Windows build under Wine, under AddressSanitizer and
# UBSan, the fuzzers briefly, and the browser build under Node and in Chromium. Every run must leave no process and
# no temporary file behind (tools/run-clean.sh checks), and the Release build, the one a player's tools/play.sh
# makes, must compile without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSJOSLAG_WERROR=ON
cmake --build build-test -j"$jobs"
tools/run-clean.sh ctest --test-dir build-test --output-on-failure -j"$jobs"

# The optimiser of a Release build warns of things the test build never sees: everything is compiled once more.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_WERROR=ON
cmake --build build-release -j"$jobs"

# The Windows build: the libraries from Debian's sources (cached after the first run), the cross build, the zip,
# and its tests under Wine against this build's digests. A developer in a hurry skips it with
# SJOSLAG_SKIP_WINDOWS=1; CI always runs it.
if [ "${SJOSLAG_SKIP_WINDOWS:-0}" = 1 ] && [ "${CI:-}" != true ]; then
    echo "The Windows build and its tests are skipped (SJOSLAG_SKIP_WINDOWS=1)"
else
    tools/run-clean.sh tools/windows/test.sh build-test
fi

# The fuzzers, briefly: the console's typing, the picture loaders and the recording and settings readers against
# malformed input.
tools/run-clean.sh fuzz/run.sh 30

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSJOSLAG_SANITIZE=ON -DSJOSLAG_BENCHMARKS=OFF -DSJOSLAG_WERROR=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
    tools/run-clean.sh ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The browser build: its libraries from Debian's sources (cached after the first run), the page, the unit suites
# under Node and the page played in Chromium, the recordings to the Linux build's digests. A developer may leave it
# out with SJOSLAG_SKIP_WEB=1; continuous integration (CI=true) always runs it.
if [ "${SJOSLAG_SKIP_WEB:-0}" = 1 ] && [ "${CI:-}" != true ]; then
    echo "The browser build and its tests are skipped (SJOSLAG_SKIP_WEB=1)"
else
    JOBS=$jobs tools/web/test.sh build-web-test build-test
fi
