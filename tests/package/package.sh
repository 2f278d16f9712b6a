#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice with tools/make-deb.sh, in two build folders, and checks that both give the same
# bytes; that lintian finds no error or warning; that the game is hardened (PIE, stack protector, fortified
# functions, read-only relocations bound at start); and what the package holds. Then it unpacks the package into
# a scratch root and plays the unpacked game under Xvfb from another working folder: it finds its pictures through
# ../share/sjoslag, shows the sky and ends on Escape with 0.
# Usage: package.sh SOURCE_DIR
set -euo pipefail

source_dir=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
package_work=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-package.XXXXXX")
root=$package_work/root

# The same checks as the other scripts that play the game (a private Xvfb, screenshots): lib.sh takes the game
# it plays as its first argument, and cleans up after it as well as after this script.
set -- "$root/usr/games/sjoslag"
source "$source_dir/tests/e2e/lib.sh"
at_exit 'rm -rf "$package_work"'
require_x_tools
for tool in cmake cpack dpkg-buildflags dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli \
    readelf; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (tools/install-deps.sh test installs it)"
done

# Two builds of the same sources in folders of different names.
for build in first second; do
    "$source_dir/tools/make-deb.sh" "$package_work/$build" >"$WORK/$build.log" 2>&1 ||
        fail "the package build failed: $(tail -n 30 "$WORK/$build.log")"
done
deb=$(ls "$package_work"/first/sjoslag_*.deb)
other=$package_work/second/$(basename "$deb")
if ! cmp -s "$deb" "$other"; then
    for build in first second; do
        mkdir "$package_work/$build/unpacked"
        dpkg-deb -R "$package_work/$build/$(basename "$deb")" "$package_work/$build/unpacked"
    done
    fail "two builds of the same sources differ: $(cd "$package_work" && diff -r first/unpacked second/unpacked;
        diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other"))"
fi

# The package build builds what the package holds and nothing more: no tool, test or benchmark.
for extra in make_demos screenshots soak sjoslag_tests frame_bench; do
    [ ! -e "$package_work/first/$extra" ] || fail "the package build also built $extra"
done

# lintian: no error and no warning (its note that it runs as root is about lintian itself), and none of its
# hardening tags, which are only notes.
# lintian leaves a file of its cache in the temporary folder: it gets one of its own, removed with $WORK.
mkdir "$WORK/lintian-tmp"
TMPDIR=$WORK/lintian-tmp lintian -I --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian finds errors or warnings: $(cat "$WORK/lintian.log")"
! grep -q 'hardening-' "$WORK/lintian.log" || fail "lintian finds the game unhardened: $(cat "$WORK/lintian.log")"
[ "$(dpkg-deb -f "$deb" Recommends)" = libdecor-0-plugin-1-cairo ] ||
    fail "the package does not recommend libdecor's plugin, which draws the window's title bar on Wayland"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation2 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libgif7; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

dpkg-deb -x "$deb" "$root"
game=$root/usr/games/sjoslag
for file in usr/games/sjoslag usr/share/sjoslag/Pic0.gif usr/share/sjoslag/Pic10.gif usr/share/sjoslag/Icon.png \
    usr/share/applications/sjoslag.desktop usr/share/icons/hicolor/256x256/apps/sjoslag.png \
    usr/share/man/man6/sjoslag.6.gz usr/share/doc/sjoslag/copyright usr/share/doc/sjoslag/README.md.gz; do
    [ -e "$root/$file" ] || fail "the package holds no $file"
done
[ ! -e "$root/usr/games/Pic0.gif" ] || fail "the package puts the pictures beside the executable"
cmp -s <(zcat "$root/usr/share/doc/sjoslag/README.md.gz") "$source_dir/README.md" ||
    fail "the package's README is not the sources' README.md"
desktop-file-validate "$root/usr/share/applications/sjoslag.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo is not valid"

# Hardened as Debian's flags make it: each feature as the ELF file shows it.
readelf -h "$game" | grep -Eq 'Type: +DYN' || fail "the game is not a position-independent executable"
readelf -d "$game" | grep -Eq 'FLAGS_1.*PIE' || fail "the game is not marked as a position-independent executable"
readelf -d "$game" | grep -Eq '\((FLAGS|FLAGS_1)\).* (BIND_NOW|NOW)' || fail "the game binds its symbols lazily"
readelf -lW "$game" | grep -q GNU_RELRO || fail "the game has no read-only relocations"
readelf --dyn-syms -W "$game" >"$WORK/symbols"
grep -q ' __stack_chk_fail' "$WORK/symbols" || fail "the game is built without the stack protector"
grep -Eq ' __[a-z_]+_chk(@| )' "$WORK/symbols" || fail "the game calls no fortified function"

mkdir "$WORK/elsewhere"
cd "$WORK/elsewhere"
start_xvfb
start_game
wait_for_game
hold_until 15 game_ended Escape || fail "the game was still running 15 seconds after Escape"
expect_end 5
[ "$exit_status" -eq 0 ] || fail "Escape ended the packaged game with status $exit_status, not 0"
[ ! -s "$WORK/game.err" ] || fail "the packaged game wrote on standard error"
echo "PASS: $(basename "$deb") builds the same twice, is hardened, passes lintian, unpacks, and plays from another folder"
