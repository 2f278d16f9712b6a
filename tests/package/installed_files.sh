#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a desktop reads there: the desktop entry, the AppStream
# metainfo, the icons, the manual page, the example settings file, and the pictures in the data folder rather than
# beside the executable.
# Usage: installed_files.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install stopped"
desktop-file-validate "$prefix/share/applications/sjoslag.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "the metainfo is not valid"
grep -q '^Categories=Game;ArcadeGame;$' "$prefix/share/applications/sjoslag.desktop" ||
    fail "the desktop entry is not in Game and ArcadeGame"
for size in 32 48 64 128 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/sjoslag.png" ] || fail "no ${size}x${size} icon"
done
for i in $(seq 0 10); do
    [ -s "$prefix/share/sjoslag/Pic$i.gif" ] || fail "Pic$i.gif is not in the data folder"
done
[ ! -e "$prefix/bin/Pic0.gif" ] || fail "the pictures are installed beside the executable"
[ -x "$prefix/bin/sjoslag" ] || fail "no executable in bin/"
[ -s "$prefix/share/doc/sjoslag/README.md.gz" ] || fail "no README in share/doc/sjoslag"
grep -qx '\[keys\]' "$prefix/share/doc/sjoslag/settings.toml" || fail "no commented example of the settings file"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/sjoslag.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
echo "PASS: the installed desktop entry, metainfo, icons, manual page and pictures"
