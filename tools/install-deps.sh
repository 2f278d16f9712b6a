#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing for playing or for testing the game.
#   tools/install-deps.sh play      what building and playing need
#   tools/install-deps.sh package   that, and what building the Debian package needs (tools/make-deb.sh)
#   tools/install-deps.sh test      all that, and what the tests, the benchmarks, the fuzzers and the package's
#                                   checks need
set -euo pipefail

set_name=${1:-play}
play=(
    g++ cmake make pkg-config                       # the build
    libsdl2-dev libsdl2-ttf-dev libgif-dev          # window, text, pictures
    libx11-dev                                      # the window's title and errors on X11
    libpng-dev                                      # the icon, screenshots, and the README's screenshots
    libtomlplusplus-dev                             # the settings file
    libfontconfig-dev fonts-liberation2             # finding the game's font
)
package=(
    dpkg-dev file                                   # CPack's Debian package: dependencies, hardening flags
)
test=(
    libgtest-dev libbenchmark-dev                   # tests and benchmarks
    xvfb xauth xdotool x11-utils imagemagick        # the tests that play the real game in a window
    openbox wmctrl weston                           # ... under a window manager, and on Wayland
    clang libclang-rt-14-dev                        # the fuzzers
    fakeroot lintian                                # the Debian package's checks
    desktop-file-utils appstream man-db             # the desktop entry's, the metainfo's and the manual's checks
    mingw-w64 wine wine64 unzip                     # the Windows build, cross-compiled and tested under Wine
    emscripten nodejs chromium                      # the browser build, its tests under Node and in Chromium
)
case "$set_name" in
    play) packages=("${play[@]}") ;;
    package) packages=("${play[@]}" "${package[@]}") ;;
    test) packages=("${play[@]}" "${package[@]}" "${test[@]}") ;;
    *) echo "usage: $0 play|package|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# The browser's tests install puppeteer-core with npm: Debian's own package, unless the installed Node.js brings it.
if [ "$set_name" = test ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        exec sudo -n "$0" "$@"
    fi
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root with:" >&2
    echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
