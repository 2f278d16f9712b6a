#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang in build-fuzz and runs each for SECONDS (default 30).
#   fuzz/run.sh [SECONDS]
# The seed corpus in fuzz/corpus/<target> is only read, and so are the recordings in tests/demos, which seed the
# recording reader too; what the fuzzer learns goes to build-fuzz/corpus/<target>, and a failing input to
# build-fuzz/artifacts/<target>/. The exit status is not 0 when a target fails.
set -euo pipefail
seconds=${1:-30}
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSJOSLAG_FUZZ=ON -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF -DSJOSLAG_WERROR=ON
cmake --build "$build" -j2 --target console_fuzz picture_fuzz demo_fuzz settings_fuzz

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1

# run TARGET MAX_LEN [OPTION or further seed folder]...: the first folder given to libFuzzer takes what it learns,
# so the seed folders follow it.
run() {
    local target=$1 max_len=$2
    shift 2
    mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
    echo "== $target for $seconds seconds"
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target/" "$build/corpus/$target" "$root/fuzz/corpus/$target" "$@"
}
status=0
# The running game keeps what it allocates from one input to the next (rendered texts, open fonts), so libFuzzer's
# leak check after each input would run nearly every input twice; LeakSanitizer still checks the whole run at exit.
run console_fuzz 512 -detect_leaks=0 || status=1
run picture_fuzz 4096 || status=1
run demo_fuzz 16384 "$root/tests/demos" || status=1
run settings_fuzz 4096 || status=1
exit $status
