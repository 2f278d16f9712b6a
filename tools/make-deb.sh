#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as a packager would, and prints its path: a Release build installed under /usr with
# the game in /usr/games, hardened with Debian's flags (dpkg-buildflags), and reproducible: the same commit gives
# the same bytes, its dates taken from SOURCE_DATE_EPOCH (by default the last commit's date).
# Usage: tools/make-deb.sh [BUILD_DIR]   (default: build-deb in the sources)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-deb}
mkdir -p "$build"
build=$(cd "$build" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # Outside a git checkout, the date of the changelog's latest entry.
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
        date -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/dist/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

# Debian's flags with every hardening feature: PIE, the stack protector, fortified functions, relocations made
# read-only and bound at start. CMake reads no CPPFLAGS, so the preprocessor's flags (fortify) go with the
# compiler's. The sources' and the build's folders are mapped away, so no path of this machine is in the game.
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
flags+=" $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
flags+=" -ffile-prefix-map=$source_dir=. -ffile-prefix-map=$build=."
link_flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/sjoslag_*.deb
