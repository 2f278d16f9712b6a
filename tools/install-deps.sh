#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, testing and playing the game need, when any is missing.
set -euo pipefail

packages=(
    g++ cmake make pkg-config                       # the build
    libsdl2-dev libsdl2-ttf-dev libgif-dev          # window, text, pictures
    libpng-dev                                      # the README's screenshots
    libfontconfig-dev fonts-liberation2             # finding the game's font
    libgtest-dev libbenchmark-dev                   # tests and benchmarks
    xvfb xauth xdotool imagemagick                  # the tests that play the real game in a window
    clang libclang-rt-14-dev                        # the fuzzers
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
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
