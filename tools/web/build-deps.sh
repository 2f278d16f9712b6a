#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser build's libraries (zlib, libpng, giflib, FreeType, SDL2, SDL2_ttf) from Debian's sources.
#
#   tools/web/build-deps.sh            prints the folder the libraries were installed into (its last line)
#
# The sources come from Debian's source packages (apt-get source, with a deb-src line added when none is there;
# where the security archive refuses one, the release's own is taken), are built with emcmake/emconfigure into one
# prefix and kept there: the prefix's name carries every source version, the compiler's version and this script's
# checksum, so a second run with the same sources only prints the folder. The prefix's manifest.txt lists each
# package's version and the SHA-256 of every file it was built from. Nothing is downloaded from anywhere else:
# Emscripten's own ports (-sUSE_SDL=2 and the like) are never used.
#
# Environment: SJOSLAG_WEB_DEPS, the cache folder (default ~/.cache/sjoslag/web-deps); JOBS, parallel jobs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${SJOSLAG_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/sjoslag/web-deps}
jobs=${JOBS:-$(nproc)}
# In build order: each library is built against the ones above it.
packages=(zlib libpng1.6 giflib freetype libsdl2 libsdl2-ttf)

say() { echo "build-deps: $*" >&2; }
fail() { say "$*"; exit 1; }

for tool in emcc emcmake emconfigure emmake emar apt-get dpkg-source sha256sum cmake make; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done
# Debian's emscripten finds its JavaScript helpers (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Only our prefix's pkg-config files: the host's (fontconfig.pc and the rest) would leak into the build.
unset PKG_CONFIG_PATH

# A deb-src line for every archive that has a deb line, when no source archive is known yet. apt reads the
# sources anew only after an update.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
    [ "$(id -u)" -eq 0 ] || fail "apt knows no source archive: add a deb-src line as root (or run this as root)"
    say "adding deb-src lines beside the deb lines and updating apt's lists"
    # Debian's own archives only: another vendor's (Node.js, say) may have no sources, which would fail the update.
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] && grep -q 'debian\.org' "$file" || continue
        case "$file" in *-src.sources) continue ;; esac
        sed -e 's/^Types:.*/Types: deb-src/' "$file" >"${file%.sources}-src.sources"
    done
    if [ -s /etc/apt/sources.list ] && grep -qE '^deb .*debian\.org' /etc/apt/sources.list; then
        sed -n 's/^deb \(.*debian\.org\)/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/sources-list-src.list
    fi
    apt-get update -q >&2
}

# The version apt would fetch of a source package, from its .dsc file's name.
source_version() {
    apt-get source --print-uris -qq "$1" 2>/dev/null | sed -n "s/^'[^']*' \([^ ]*\)\.dsc .*/\1/p" | head -n1 |
        sed "s/^[^_]*_//"
}

# Fetches and unpacks a source package into $2 (once per version), keeping the files it came from in $2.orig/.
fetch_source() {
    local name=$1 dir=$2
    [ -d "$dir" ] && return
    local work="$dir.part"
    rm -rf "$work" && mkdir -p "$work/files"
    say "fetching the source of $name"
    if ! (cd "$work/files" && apt-get source --download-only -q "$name" >&2); then
        # The security archive refuses some sources; the release's own version is then what we build.
        rm -f "$work"/files/*
        (cd "$work/files" && apt-get source --download-only -q "$name/bookworm" >&2) ||
            fail "cannot fetch the source package $name"
    fi
    local dsc
    dsc=$(ls "$work"/files/*.dsc)
    dpkg-source --no-check -x "$dsc" "$work/tree" >&2
    mv "$work/tree" "$dir"
    mv "$work/files" "$dir.files"
    rm -rf "$work"
}

ensure_deb_src
versions=()
for name in "${packages[@]}"; do
    version=$(source_version "$name")
    [ -n "$version" ] || version=$(source_version "$name/bookworm")
    [ -n "$version" ] || fail "apt knows no source package $name (is apt-get update needed?)"
    versions+=("$name=$version")
done

# The build steps, one per package, each given the unpacked source; they install into $P.
cflags="-O2"
cmake_options() {
    echo -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
        -DBUILD_SHARED_LIBS=OFF
}

build_zlib() {
    cp -a "$1" "$build/zlib" && cd "$build/zlib"
    CFLAGS="$cflags" emconfigure ./configure --static --prefix="$P" >&2
    emmake make -j"$jobs" libz.a >&2
    emmake make install >&2
}

build_libpng1.6() {
    cp -a "$1" "$build/png" && cd "$build/png"
    emcmake cmake -S . -B out $(cmake_options) -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$P" -DCMAKE_C_FLAGS="$cflags" >&2
    cmake --build out -j"$jobs" --target png_static >&2
    cmake --install out >&2 || true  # the tools it would also install are not built
    [ -f "$P/lib/libpng16.a" ] || fail "libpng did not install"
}

build_giflib() {
    cp -a "$1" "$build/gif" && cd "$build/gif"
    # The library alone: its Makefile's other targets build tools and documentation.
    local sources=(dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c)
    local objects=()
    for s in "${sources[@]}"; do
        emcc $cflags -c "$s" -o "${s%.c}.o" >&2
        objects+=("${s%.c}.o")
    done
    emar rcs "$P/lib/libgif.a" "${objects[@]}"
    install -m 644 gif_lib.h "$P/include/"
}

build_freetype() {
    cp -a "$1" "$build/freetype" && cd "$build/freetype"
    emcmake cmake -S . -B out $(cmake_options) -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$P" \
        -DCMAKE_C_FLAGS="$cflags" >&2
    cmake --build out -j"$jobs" >&2
    cmake --install out >&2
}

build_libsdl2() {
    cp -a "$1" "$build/sdl2" && cd "$build/sdl2"
    emcmake cmake -S . -B out $(cmake_options) -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DCMAKE_C_FLAGS="$cflags" >&2
    cmake --build out -j"$jobs" >&2
    cmake --install out >&2
}

build_libsdl2-ttf() {
    cp -a "$1" "$build/sdl2-ttf" && cd "$build/sdl2-ttf"
    emcmake cmake -S . -B out $(cmake_options) -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_INSTALL=ON -DCMAKE_C_FLAGS="$cflags" >&2
    cmake --build out -j"$jobs" >&2
    cmake --install out >&2
}

# One prefix per set of sources, compiler and recipe (the build steps above, not how the sources are fetched).
recipe() { declare -f cmake_options $(printf 'build_%s ' "${packages[@]}"); echo "$cflags"; }
key=$( (printf '%s\n' "${versions[@]}"; emcc --version | head -n1; recipe) | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key
if [ -f "$prefix/manifest.txt" ]; then
    say "cached: $prefix"
    echo "$prefix"
    exit 0
fi
# The manifest is written last: a prefix without one is a build that did not finish, and is made anew.
rm -rf "$prefix"
mkdir -p "$prefix"/{include,lib/pkgconfig}
P=$prefix
export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig
mkdir -p "$cache/src"
build=$(mktemp -d "${TMPDIR:-/tmp}/sjoslag-web-deps-XXXXXX")
trap 'rm -rf "$build"' EXIT

manifest=("# The browser build's libraries, built by tools/web/build-deps.sh with $(emcc --version | head -n1)")
for entry in "${versions[@]}"; do
    name=${entry%%=*}
    version=${entry#*=}
    src=$cache/src/${name}_$version
    fetch_source "$name" "$src"
    # What was fetched may be older than apt's candidate: the release's own where the security archive refused.
    built=$(sed -n 's/^Version: //p' "$src.files"/*.dsc)
    say "building $name $built"
    (build_"$name" "$src")
    manifest+=("$name $built")
    for file in "$src.files"/*; do
        manifest+=("    $(sha256sum "$file" | cut -d' ' -f1)  $(basename "$file")")
    done
done
printf '%s\n' "${manifest[@]}" >"$P/manifest.txt"
say "built into $prefix"
echo "$prefix"
