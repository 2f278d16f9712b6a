#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser build's libraries (zlib, libpng, giflib, FreeType, SDL2, SDL2_ttf, and toml++'s headers) from
# Debian's source packages with Debian's Emscripten, static, into a cached prefix, and prints that prefix on
# standard output (its last line; the manifest goes to standard error).
#
#   tools/web/build-deps.sh            the prefix, built or found in the cache
#
# The versions are those of the Debian packages the Linux build compiles against (tools/install-deps.sh installs
# them). The cache is ${SJOSLAG_CACHE:-~/.cache/sjoslag}/web/<key> (see tools/deps-lib.sh). Nothing is downloaded
# from anywhere else: Emscripten's own ports (-sUSE_SDL=2 and the like) are never used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/deps-lib.sh"

for tool in emcc emcmake emconfigure emmake emar cmake make dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-deps: $tool is missing; run tools/install-deps.sh test" >&2
        exit 1
    fi
done
# Debian's emscripten finds its JavaScript helpers (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Only the prefix's own pkg-config files: the host's (fontconfig.pc and the rest) would leak into the build.
unset PKG_CONFIG_PATH

deps_init web "$(emcc --version | head -1); emscripten $(dpkg-query -W -f='${Version}' emscripten); \
$(cmake --version | head -1)"
deps_want zlib zlib1g-dev
deps_want libpng libpng-dev
deps_want giflib libgif-dev
deps_want freetype libfreetype-dev
deps_want SDL2 libsdl2-dev
deps_want SDL2_ttf libsdl2-ttf-dev
deps_want tomlplusplus libtomlplusplus-dev
if deps_cached; then
    echo "$DEPS_PREFIX"
    exit 0
fi

prefix=$DEPS_PREFIX
jobs=${JOBS:-$(nproc)}
log=$DEPS_WORK/build.log
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
echo "build-deps: building the browser's libraries into $prefix (log: $log while it runs)" >&2

# Runs a build step with its output in the log; on failure the log's end is shown.
quiet() {
    if ! "$@" >>"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "build-deps: failed: $*" >&2
        exit 1
    fi
}

# A CMake project for WebAssembly, static, installed into the prefix; the extra arguments go to CMake.
cmake_build() {
    local src=$1
    shift
    quiet emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS=-O2 "$@"
}

step() { echo "build-deps: $1" >&2; }

step zlib
src=$(deps_unpack zlib)
(cd "$src" && CFLAGS=-O2 quiet emconfigure ./configure --static --prefix="$prefix")
quiet emmake make -C "$src" -j"$jobs" libz.a
quiet emmake make -C "$src" install

step libpng
src=$(deps_unpack libpng)
cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
quiet cmake --build "$src/build-web" -j"$jobs" --target png_static
# Its install would also take the programs, which are not built; what is installed is checked instead.
cmake --install "$src/build-web" >>"$log" 2>&1 || true
[ -f "$prefix/lib/libpng16.a" ] || { echo "build-deps: libpng did not install" >&2; exit 1; }

step giflib
# giflib has only a Makefile for Unix, whose other targets build tools and documentation: its library is seven C
# files, compiled here as its Makefile lists them.
src=$(deps_unpack giflib)
objects=()
for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    quiet emcc -O2 -c "$src/$f.c" -o "$src/$f.o"
    objects+=("$src/$f.o")
done
quiet emar rcs "$prefix/lib/libgif.a" "${objects[@]}"
install -m 644 "$src/gif_lib.h" "$prefix/include/"

step freetype
src=$(deps_unpack freetype)
cmake_build "$src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
quiet cmake --build "$src/build-web" -j"$jobs"
quiet cmake --install "$src/build-web"

step SDL2
src=$(deps_unpack SDL2)
cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
quiet cmake --build "$src/build-web" -j"$jobs"
quiet cmake --install "$src/build-web"

step SDL2_ttf
src=$(deps_unpack SDL2_ttf)
cmake_build "$src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_INSTALL=ON
quiet cmake --build "$src/build-web" -j"$jobs"
quiet cmake --install "$src/build-web"

step toml++
deps_header_only tomlplusplus include libtomlplusplus-dev

rm -rf "$prefix/share/man" "$prefix/share/doc"
deps_finish
echo "$prefix"
