# SPDX-License-Identifier: MIT
# Shared steps for building the game's libraries for another system from Debian's source packages (sourced).
#
# A build script for one system sources this file, names the sources it needs by the Debian packages the Linux
# build uses, and builds each into one prefix:
#
#   . tools/deps-lib.sh
#   deps_init windows "$toolchain_description"     # the cache folder, the work folder, the log
#   deps_want SDL2 libsdl2-dev                      # a source, by the installed binary package that names it
#   deps_cached && exit 0                           # the prefix for these exact sources is already there
#   src=$(deps_unpack SDL2)                         # apt-get source of the installed version, unpacked
#   deps_header_only tomlplusplus include libtomlplusplus-dev   # a header-only library's headers, into the prefix
#   ... build into "$DEPS_PREFIX" ...
#   deps_finish                                     # the manifest, then the prefix is published in the cache
#
# The prefix is kept under ${SJOSLAG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sjoslag}/<system>/<key>, where the key
# is a checksum of the sources' names and versions, the build script itself, this file and the toolchain's
# description: a second run with the same sources costs nothing, and a new version builds a new prefix. Nothing
# prebuilt is ever downloaded: every library comes from `apt-get source`, Debian's patches applied.

set -euo pipefail

# The sources wanted, in build order: "NAME SOURCE-PACKAGE VERSION" lines.
DEPS_WANTED=()

# deps_init SYSTEM DESCRIPTION: sets DEPS_CACHE, the system's cache folder. deps_cached then sets DEPS_PREFIX and,
# when a build is due, DEPS_WORK (a scratch folder removed when the script ends).
deps_init() {
    DEPS_SYSTEM=$1
    DEPS_DESCRIPTION=$2
    DEPS_SCRIPT=$(readlink -f "$0")
    DEPS_CACHE=${SJOSLAG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sjoslag}/$DEPS_SYSTEM
    mkdir -p "$DEPS_CACHE"
}

# deps_source_of BINARY-PACKAGE: "SOURCE-PACKAGE VERSION" of the installed package, the versions the Linux build
# compiles against.
deps_source_of() {
    local line
    if ! line=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$1" 2>/dev/null) || [ -z "$line" ]; then
        echo "deps: the package $1 is not installed; tools/install-deps.sh test installs it" >&2
        return 1
    fi
    echo "$line"
}

# deps_want NAME BINARY-PACKAGE: adds the source of that installed package to the wanted list.
deps_want() {
    local src
    src=$(deps_source_of "$2")
    DEPS_WANTED+=("$1 $src")
}

# deps_upstream_version NAME: the upstream version of a wanted source (2.20.1 for 2.20.1+dfsg-2).
deps_upstream_version() {
    printf '%s\n' "${DEPS_WANTED[@]}" | awk -v n="$1" '$1 == n { v = $3; sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v);
        sub(/[+.~]dfsg.*$/, "", v); print v }'
}

# deps_key: the cache key of the wanted sources, the scripts and the toolchain.
deps_key() {
    {
        printf '%s\n' "${DEPS_WANTED[@]}"
        echo "$DEPS_DESCRIPTION"
        sha256sum "$DEPS_SCRIPT" "${BASH_SOURCE[0]}" | cut -d' ' -f1
    } | sha256sum | cut -c1-16
}

# deps_cached: true when the prefix for the wanted sources is complete in the cache; sets DEPS_PREFIX either way
# and prints the kept manifest when cached.
deps_cached() {
    DEPS_KEY=$(deps_key)
    DEPS_PREFIX=$DEPS_CACHE/$DEPS_KEY
    if [ -f "$DEPS_PREFIX/manifest.txt" ]; then
        echo "deps: $DEPS_SYSTEM libraries found in the cache: $DEPS_PREFIX" >&2
        cat "$DEPS_PREFIX/manifest.txt" >&2
        return 0
    fi
    # Built in place (the libraries' own files name their prefix), with the manifest written last: a prefix
    # without one is an interrupted build, removed here and on any failure.
    rm -rf "$DEPS_PREFIX"
    DEPS_WORK=$(mktemp -d "$DEPS_CACHE/work.XXXXXX")
    trap '[ -f "$DEPS_PREFIX/manifest.txt" ] || rm -rf "$DEPS_PREFIX"; rm -rf "$DEPS_WORK"' EXIT
    mkdir -p "$DEPS_PREFIX"
    return 1
}

# deps_enable_sources: makes `apt-get source` work. Where no deb-src entry exists, one is added for each of
# Debian's archives that the deb entries name (the same URIs, suites and components), and the lists are updated
# once. Other vendors' archives are left out: one without sources would fail the update.
deps_enable_sources() {
    [ -n "${DEPS_SOURCES_READY:-}" ] && return 0
    local added=/etc/apt/sources.list.d/sjoslag-deb-src.sources
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "deps: apt has no deb-src entry; as root, run this script once or add one by hand" >&2
            return 1
        fi
        echo "deps: adding deb-src entries to $added" >&2
        {
            echo "# SPDX-License-Identifier: MIT"
            echo "# Debian's sources for the archives that the deb entries name, added by tools/deps-lib.sh."
            local f
            for f in /etc/apt/sources.list.d/*.sources; do
                [ "$f" = "$added" ] && continue
                # deb822 files: each stanza of Types: deb again as Types: deb-src.
                awk 'BEGIN { RS = ""; ORS = "\n\n" }
                     /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian\.org/ {
                        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
            done
        } >"$added.tmp"
        # One-line entries of sources.list.
        if [ -f /etc/apt/sources.list ]; then
            sed -n '/debian\.org/s/^deb\s/deb-src /p' /etc/apt/sources.list >"${added%.sources}.list.tmp"
            if [ -s "${added%.sources}.list.tmp" ]; then
                mv "${added%.sources}.list.tmp" "${added%.sources}.list"
            else
                rm -f "${added%.sources}.list.tmp"
            fi
        fi
        mv "$added.tmp" "$added"
        apt-get update -q >&2
    elif ! compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
        apt-get update -q >&2
    fi
    DEPS_SOURCES_READY=1
}

# deps_unpack NAME: fetches the wanted source with Debian's patches applied into the work folder and prints the
# unpacked folder. The exact version comes first; where the archive no longer serves it (the security archive
# keeps only its newest), the release's own version (SOURCE/bookworm) is taken and the manifest says so.
deps_unpack() {
    local name=$1 line src version dir fetched
    line=$(printf '%s\n' "${DEPS_WANTED[@]}" | awk -v n="$name" '$1 == n')
    src=$(echo "$line" | cut -d' ' -f2)
    version=$(echo "$line" | cut -d' ' -f3)
    deps_enable_sources
    dir=$DEPS_WORK/src/$name
    mkdir -p "$dir"
    if ! (cd "$dir" && apt-get source -q --only-source "$src=$version" >"$dir.log" 2>&1); then
        local release
        release=$(. /etc/os-release && echo "$VERSION_CODENAME")
        echo "deps: $src $version is not served; taking $src/$release" >&2
        rm -rf "$dir" && mkdir -p "$dir"
        if ! (cd "$dir" && apt-get source -q --only-source "$src/$release" >>"$dir.log" 2>&1); then
            cat "$dir.log" >&2
            echo "deps: apt-get source $src failed" >&2
            return 1
        fi
    fi
    fetched=$(cd "$dir" && ls ./*.dsc | head -1)
    # What was built, for the manifest: the source's version and the checksums of its files as the .dsc names them.
    {
        echo "$name $src $(awk '/^Version:/ { print $2 }' "$dir/$fetched")"
        awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print "  sha256 " $1 " " $3 }' \
            "$dir/$fetched"
    } >>"$DEPS_WORK/sources.txt"
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# deps_header_only NAME FOLDER BINARY-PACKAGE: a library used from its headers alone (toml++ for one), for any
# system: the wanted source unpacked, and everything in its FOLDER (its include folder) copied into the prefix's
# include folder, with its licence under share/licenses/NAME. Nothing is compiled. Where the archive serves no
# source of that version (a mirror without it), the headers are those the installed BINARY-PACKAGE holds under
# /usr/include, built by Debian from that very source: the same text for every system, fetched from nowhere else.
# The manifest says which it was, with the checksums of the source's files or of the headers.
deps_header_only() {
    local name=$1 folder=$2 package=$3 src f
    mkdir -p "$DEPS_PREFIX/include"
    if src=$(deps_unpack "$name"); then
        cp -R "$src/$folder/." "$DEPS_PREFIX/include/"
        for f in LICENSE LICENSE.txt LICENSE.md COPYING; do
            [ -f "$src/$f" ] && install -D -m644 "$src/$f" "$DEPS_PREFIX/share/licenses/$name/$f"
        done
        echo "$name" >>"$DEPS_WORK/headers.txt"
        return 0
    fi
    echo "deps: no source of $name is served; its headers come from the installed package $package" >&2
    local headers
    headers=$(dpkg-query -L "$package" | grep '^/usr/include/.' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
    [ -n "$headers" ] || { echo "deps: $package holds no headers" >&2; return 1; }
    while read -r f; do
        install -D -m644 "$f" "$DEPS_PREFIX/include/${f#/usr/include/}"
    done <<<"$headers"
    install -D -m644 "/usr/share/doc/$package/copyright" "$DEPS_PREFIX/share/licenses/$name/copyright"
    {
        echo "$name headers of the installed $package $(dpkg-query -W -f='${Version}' "$package") (no source served)"
        while read -r f; do echo "  sha256 $(sha256sum "$f" | cut -d' ' -f1) ${f#/usr/include/}"; done <<<"$headers"
    } >>"$DEPS_WORK/sources.txt"
    echo "$name (from $package)" >>"$DEPS_WORK/headers.txt"
}

# deps_finish: writes the manifest (sources with their checksums, then every built library and program with its
# checksum) into the prefix, which makes it complete, and prints it. Older prefixes of the same system are removed.
deps_finish() {
    {
        echo "# $DEPS_SYSTEM libraries built from Debian's source packages by $(basename "$DEPS_SCRIPT")"
        echo "# toolchain: $DEPS_DESCRIPTION"
        echo "# sources (name, source package, version, files):"
        cat "$DEPS_WORK/sources.txt"
        if [ -f "$DEPS_WORK/headers.txt" ]; then
            echo "# used from their headers alone, installed under include/:"
            sed 's/^/  /' "$DEPS_WORK/headers.txt"
        fi
        echo "# built (sha256, file):"
        (cd "$DEPS_PREFIX" && find . -type f \( -name '*.a' -o -name '*.dll' -o -name '*.exe' -o -name '*.wasm' \) \
            | sort | xargs -r sha256sum | sed 's/^/  /')
    } >"$DEPS_PREFIX/manifest.txt.tmp"
    mv "$DEPS_PREFIX/manifest.txt.tmp" "$DEPS_PREFIX/manifest.txt"
    local old
    for old in "$DEPS_CACHE"/*/; do
        old=${old%/}
        case "$old" in "$DEPS_PREFIX" | "$DEPS_WORK") continue ;; esac
        [ -f "$old/manifest.txt" ] && rm -rf "$old"
    done
    cat "$DEPS_PREFIX/manifest.txt" >&2
    echo "deps: $DEPS_SYSTEM libraries ready in $DEPS_PREFIX" >&2
}
