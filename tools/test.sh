#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: as built for play, under AddressSanitizer and UBSan, and the fuzzers briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSJOSLAG_WERROR=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

# The fuzzers, briefly: the console's typing, the picture loaders and the recording reader against malformed input.
fuzz/run.sh 30

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSJOSLAG_SANITIZE=ON -DSJOSLAG_BENCHMARKS=OFF -DSJOSLAG_WERROR=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
