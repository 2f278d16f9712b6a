#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game for Windows and tests it under Wine: the libraries (built or found cached), the cross build of
# the game, its unit suites and tools, the release zip, then tests/windows/wine.sh.
#
#   tools/windows/test.sh [NATIVE-BUILD]
#
# NATIVE-BUILD (default build-test) is a Linux build of the same sources: its picture maker draws the pictures
# and its game gives the digests the Windows game must match. The cross build goes to build-windows, the zip to
# build-windows/sjoslag-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
native=${1:-build-test}
jobs=$(nproc)
if [ ! -x "$native/sjoslag" ] || [ ! -x "$native/make_pictures" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$native" -j"$jobs" --target sjoslag make_pictures
fi
native=$(cd "$native" && pwd)

deps=$(tools/windows/build-deps.sh)
# A build folder made against another prefix (older sources, since removed) starts afresh: CMake keeps the paths
# of the libraries it found.
if [ -f build-windows/CMakeCache.txt ] &&
    grep -o "$(dirname "$deps")/[^/;]*" build-windows/CMakeCache.txt | grep -qvx "$deps"; then
    rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles
fi
cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DSJOSLAG_WINDOWS_DEPS="$deps" -DSJOSLAG_NATIVE_MAKE_PICTURES="$native/make_pictures" \
    -DSJOSLAG_BENCHMARKS=OFF -DSJOSLAG_WERROR=ON >/dev/null
cmake --build build-windows -j"$jobs"
rm -f build-windows/sjoslag-*-windows-x86_64.zip
(cd build-windows && cpack -G ZIP >/dev/null)
ls build-windows/sjoslag-*-windows-x86_64.zip

tests/windows/wine.sh build-windows "$native"
echo "The Windows build and its tests took $((SECONDS - started)) seconds"
