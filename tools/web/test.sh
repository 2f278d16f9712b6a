#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser build with its tests and runs them: the unit suites under Node, the page in Chromium.
#
#   tools/web/test.sh [BUILD [NATIVE_BUILD]]
#
# BUILD defaults to build-web-test. NATIVE_BUILD, a build folder of the game for this machine, lends its picture
# maker and its game, whose final digests of the recordings the browser's must match; without it only the picture
# maker is built, and the recordings are checked against the digests they hold.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-web-test}
native=${2:-}
options=()
if [ -n "$native" ]; then
    export SJOSLAG_MAKE_PICTURES=$native/make_pictures
    options+=("-DSJOSLAG_NATIVE_GAME=$(realpath "$native/sjoslag")")
fi
SJOSLAG_WEB_TESTS=ON tools/web/build.sh "$build" "${options[@]}"
tools/run-clean.sh ctest --test-dir "$build" --output-on-failure
