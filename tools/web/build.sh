#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game for the browser: the libraries from Debian's sources, the pictures by the native picture maker,
# then the page's folder BUILD/web (default build-web/web), which any static host serves as it is.
#
#   tools/web/build.sh [BUILD [CMAKE_OPTIONS...]]
#
# SJOSLAG_MAKE_PICTURES names a picture maker already built for this machine; without it one is built in
# BUILD/native. SJOSLAG_WEB_TESTS=ON builds the tests as well (tools/web/test.sh). JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-web}
[ $# -gt 0 ] && shift  # the rest goes to CMake
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
# Debian's emscripten finds its JavaScript helpers only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=$(tools/web/build-deps.sh | tail -n1)

maker=${SJOSLAG_MAKE_PICTURES:-}
if [ -z "$maker" ]; then
    cmake -S . -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF >/dev/null
    cmake --build "$build/native" -j"$jobs" --target make_pictures
    maker=$PWD/$build/native/make_pictures
fi

# Only the libraries' own pkg-config files, never the host's.
PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DSJOSLAG_WEB_DEPS="$deps" -DSJOSLAG_MAKE_PICTURES="$(realpath "$maker")" \
    -DSJOSLAG_TESTS="${SJOSLAG_WEB_TESTS:-OFF}" -DSJOSLAG_BENCHMARKS=OFF "$@" >/dev/null
cmake --build "$build" -j"$jobs"
echo "The page is in $build/web: tools/serve-web.sh serves it."
