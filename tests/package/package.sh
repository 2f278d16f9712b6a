#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the sources as a packager would (Release, installed under /usr with the game in
# /usr/games), checks it with lintian, unpacks it into a scratch root and plays the unpacked game under Xvfb from
# another working folder: it finds its pictures through ../share/sjoslag, shows the sky and ends on Escape with 0.
# Usage: package.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
package_work=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-package.XXXXXX")
build=$package_work/build
root=$package_work/root

# The same checks as the other scripts that play the game (a private Xvfb, screenshots): lib.sh takes the game
# it plays as its first argument.
set -- "$root/usr/games/sjoslag"
source "$source_dir/tests/e2e/lib.sh"
trap 'status=$?; rm -rf "$package_work"; exit $status' EXIT
require_x_tools
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (tools/install-deps.sh test installs it)"
done

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSJOSLAG_TESTS=OFF -DSJOSLAG_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >"$WORK/configure.log" ||
    fail "configuring the package build failed: $(tail -n 20 "$WORK/configure.log")"
cmake --build "$build" -j2 --target sjoslag pictures dist_files >"$WORK/build.log" 2>&1 ||
    fail "building the package's game failed: $(tail -n 20 "$WORK/build.log")"
(cd "$build" && cpack -G DEB) >"$WORK/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$WORK/cpack.log")"
deb=$(ls "$build"/sjoslag_*.deb)

# lintian: no errors (its note that it runs as root is about lintian itself).
lintian --fail-on error "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian finds errors: $(cat "$WORK/lintian.log")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation2 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libgif7; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

dpkg-deb -x "$deb" "$root"
for file in usr/games/sjoslag usr/share/sjoslag/Pic0.gif usr/share/sjoslag/Pic10.gif usr/share/sjoslag/Icon.png \
    usr/share/applications/sjoslag.desktop usr/share/icons/hicolor/256x256/apps/sjoslag.png \
    usr/share/man/man6/sjoslag.6.gz usr/share/doc/sjoslag/copyright; do
    [ -e "$root/$file" ] || fail "the package holds no $file"
done
[ ! -e "$root/usr/games/Pic0.gif" ] || fail "the package puts the pictures beside the executable"
desktop-file-validate "$root/usr/share/applications/sjoslag.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo is not valid"

mkdir "$WORK/elsewhere"
cd "$WORK/elsewhere"
start_xvfb
start_game
wait_for_game
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the packaged game with status $exit_status, not 0"
[ ! -s "$WORK/game.err" ] || fail "the packaged game wrote on standard error"
echo "PASS: $(basename "$deb") passes lintian, unpacks, and its game plays from another folder"
