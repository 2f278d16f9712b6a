#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game's libraries for 64-bit Windows from Debian's source packages with MinGW-w64, static, into a
# cached prefix, and prints that prefix on standard output (the manifest goes to standard error).
#
#   tools/windows/build-deps.sh            the prefix, built or found in the cache
#
# The versions are those of the Debian packages the Linux build compiles against (tools/install-deps.sh installs
# them): SDL2, SDL2_ttf with FreeType, giflib, libpng, zlib, toml++ (its headers alone), and GoogleTest for the unit
# tests. All are static
# libraries: the game links them into its one executable, so the release folder has no DLL to keep in step.
# The cache is ${SJOSLAG_CACHE:-~/.cache/sjoslag}/windows/<key> (see tools/deps-lib.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/deps-lib.sh"

host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
for tool in "$cc" "$cxx" $host-ar $host-windres cmake make dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-deps: $tool is missing; run tools/install-deps.sh test" >&2
        exit 1
    fi
done

deps_init windows "$($cc --version | head -1); mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-common); \
$(cmake --version | head -1); toolchain file $(sha256sum "$root/cmake/mingw-w64.cmake" | cut -c1-16)"
deps_want zlib zlib1g-dev
deps_want libpng libpng-dev
deps_want giflib libgif-dev
deps_want freetype libfreetype-dev
deps_want SDL2 libsdl2-dev
deps_want SDL2_ttf libsdl2-ttf-dev
deps_want googletest libgtest-dev
deps_want tomlplusplus libtomlplusplus-dev
if deps_cached; then
    echo "$DEPS_PREFIX"
    exit 0
fi

prefix=$DEPS_PREFIX
jobs=$(nproc)
log=$DEPS_WORK/build.log
echo "build-deps: building the Windows libraries into $prefix (log: $log while it runs)" >&2

# Runs a build step with its output in the log; on failure the log's end is shown.
quiet() {
    if ! "$@" >>"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "build-deps: failed: $*" >&2
        exit 1
    fi
}

# A CMake project for Windows, static, installed into the prefix.
cmake_build() {
    local src=$1
    shift
    quiet cmake -S "$src" -B "$src/build-windows" --toolchain "$root/cmake/mingw-w64.cmake" \
        -DSJOSLAG_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    quiet cmake --build "$src/build-windows" -j"$jobs"
    quiet cmake --install "$src/build-windows"
}

# A static library of C files in a source folder, for the libraries without a build for Windows:
#   static_library SOURCE-FOLDER LIBRARY FILE...   (file names without .c)
static_library() {
    local src=$1 lib=$2 f
    shift 2
    local objs=()
    for f in "$@"; do
        quiet "$cc" -O2 -c "$src/$f.c" -o "$src/$f.o"
        objs+=("$src/$f.o")
    done
    quiet $host-ar rcs "$src/$lib" "${objs[@]}"
    install -D -m644 "$src/$lib" "$prefix/lib/$lib"
}

step() { echo "build-deps: $1" >&2; }

step zlib
# zlib's Makefile for Windows is not in Debian's source (its CMake build wants it too): the library is fifteen C
# files, compiled here as its Makefile lists them.
src=$(deps_unpack zlib)
static_library "$src" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees \
    inffast trees uncompr zutil
install -D -m644 -t "$prefix/include" "$src/zlib.h" "$src/zconf.h"
zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
mkdir -p "$prefix/lib/pkgconfig"
printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' 'Name: zlib' \
    'Description: zlib compression library' "Version: $zlib_version" 'Libs: -L${libdir} -lz' \
    'Cflags: -I${includedir}' >"$prefix/lib/pkgconfig/zlib.pc"

step libpng
src=$(deps_unpack libpng)
cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DZLIB_ROOT="$prefix"

step giflib
# giflib has only a Makefile for Unix: its library is eight C files, compiled here as its Makefile lists them.
src=$(deps_unpack giflib)
static_library "$src" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize
install -D -m644 "$src/gif_lib.h" "$prefix/include/gif_lib.h"

step freetype
src=$(deps_unpack freetype)
cmake_build "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON

step SDL2
src=$(deps_unpack SDL2)
cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF

step SDL2_ttf
src=$(deps_unpack SDL2_ttf)
cmake_build "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# Its CMake build writes SDL2_ttf.pc only for a shared library; the static one is described from the same template.
sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${prefix}/lib|" \
    -e "s|@includedir@|\${prefix}/include|; s|@VERSION@|$(deps_upstream_version SDL2_ttf)|; s|@SDL_VERSION@|2.0.10|" \
    -e "s|@PC_REQUIRES@|freetype2|; s|@PC_LIBS@||" "$src/SDL2_ttf.pc.in" >"$prefix/lib/pkgconfig/SDL2_ttf.pc"

step toml++
deps_header_only tomlplusplus include libtomlplusplus-dev

step googletest
src=$(deps_unpack googletest)
cmake_build "$src" -DBUILD_GMOCK=OFF -Dgtest_force_shared_crt=ON

# The licences of what the game links in, for its release folder.
licence() {
    local name=$1 src=$2
    shift 2
    local f
    for f in "$@"; do install -D -m644 "$src/$f" "$prefix/share/licenses/$name/$(basename "$f")"; done
}
licence zlib "$DEPS_WORK/src/zlib"/*/ LICENSE
licence libpng "$DEPS_WORK/src/libpng"/*/ LICENSE
licence giflib "$DEPS_WORK/src/giflib"/*/ COPYING
licence FreeType "$DEPS_WORK/src/freetype"/*/ LICENSE.TXT docs/FTL.TXT
licence SDL2 "$DEPS_WORK/src/SDL2"/*/ LICENSE.txt
licence SDL2_ttf "$DEPS_WORK/src/SDL2_ttf"/*/ LICENSE.txt

# No DLL and no import library of one: every link takes the static libraries.
find "$prefix" \( -name '*.dll' -o -name '*.dll.a' \) -delete
rm -rf "$prefix/share/man" "$prefix/share/doc"
deps_finish
echo "$prefix"
