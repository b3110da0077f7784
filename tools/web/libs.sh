#!/usr/bin/env bash
# Builds the libraries the browser build links, with Debian's emscripten, from Debian's source
# packages (Recast/Detour from the copy beside the clone when the mirror cannot serve it).
# Everything lands in a cache outside the clone, keyed by the compiler's version and each
# library's version, so a second build (or a fresh clone on the same machine) reuses it.
#
#   bash tools/web/libs.sh            builds what is missing, prints the prefix
#   CITYFIRE_WEB_CACHE=DIR            another cache folder (default ~/.cache/cityfire-web)
#   CITYFIRE_WEB_JOBS=N               parallel jobs (default: nproc, at most 4)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NODE_PATH=/usr/share/nodejs
emver="$(emcc -dumpversion 2>/dev/null | head -1)"
cache="${CITYFIRE_WEB_CACHE:-$HOME/.cache/cityfire-web}"
# The web build is threaded: every object must be compiled with atomics and bulk memory, so the
# thread flag is part of the key.
flags="-pthread -O2"
key="emcc-${emver}-$(printf '%s' "$flags" | md5sum | cut -c1-8)"
prefix="$cache/$key/prefix"
src="$cache/src"
work="$cache/$key/work"
jobs="${CITYFIRE_WEB_JOBS:-$(nproc)}"
[ "$jobs" -gt 4 ] && jobs=4
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$work"
log() { echo "web-libs: $*" >&2; }

# The version Debian serves for a source package (no download).
srcversion() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }

# Unpacks a Debian source package once into $src/NAME-VERSION and prints that folder.
fetch_source() {
    local pkg="$1" ver dir
    ver="$(srcversion "$pkg")"
    [ -n "$ver" ] || { log "no source package $pkg (is a deb-src entry configured?)"; return 1; }
    dir="$src/$pkg-$ver"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$src/dl-$pkg"; mkdir -p "$src/dl-$pkg"
        (cd "$src/dl-$pkg" && apt-get source --download-only -q "$pkg=$ver" >&2)
        local orig
        orig="$(ls "$src/dl-$pkg"/*.orig.tar.* | grep -v -e '\.asc$' -e '\.orig-' | head -1)"
        mkdir -p "$dir"
        tar -xf "$orig" -C "$dir" --strip-components=1
        touch "$dir/.unpacked"
    fi
    printf '%s\n' "$dir"
}

stamp() { printf '%s/.built-%s-%s' "$prefix" "$1" "$2"; }

cmake_lib() {  # name version source-dir cmake-args...
    local name="$1" ver="$2" dir="$3"; shift 3
    [ -f "$(stamp "$name" "$ver")" ] && return 0
    log "building $name $ver"
    rm -rf "$work/$name"
    emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 \
        || { tail -30 "$work/$name.configure.log" >&2; return 1; }
    cmake --build "$work/$name" -j"$jobs" >"$work/$name.build.log" 2>&1 || { tail -30 "$work/$name.build.log" >&2; return 1; }
    cmake --install "$work/$name" >>"$work/$name.build.log" 2>&1
    rm -f "$prefix/.built-$name-"*; touch "$(stamp "$name" "$ver")"
}

build_sdl2() {
    local ver dir; ver="$(srcversion libsdl2)"; dir="$(fetch_source libsdl2)"
    cmake_lib sdl2 "$ver" "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
}
build_freetype() {
    local ver dir; ver="$(srcversion freetype)"; dir="$(fetch_source freetype)"
    cmake_lib freetype "$ver" "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_ttf() {
    local ver dir; ver="$(srcversion libsdl2-ttf)"; dir="$(fetch_source libsdl2-ttf)"
    cmake_lib sdl2_ttf "$ver" "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_INSTALL=ON
}
build_mixer() {
    # The game's sounds are WAV files: every other decoder stays out of the download.
    local ver dir; ver="$(srcversion libsdl2-mixer)"; dir="$(fetch_source libsdl2-mixer)"
    cmake_lib sdl2_mixer "$ver" "$dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_INSTALL=ON \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
}
build_bullet() {
    local ver dir; ver="$(srcversion bullet)"; dir="$(fetch_source bullet)"
    cmake_lib bullet "$ver" "$dir" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
}
build_recast() {
    # Debian's mirror lists recastnavigation but cannot serve its files here; the same commit that
    # Debian ships sits beside the clone (or in CITYFIRE_RECAST_SOURCE).
    local dir="${CITYFIRE_RECAST_SOURCE:-$root/../shared/third_party/recastnavigation-e75adf8}"
    [ -d "$dir" ] || dir=/work/shared/third_party/recastnavigation-e75adf8
    local ver=1.5.1+git20210215.e75adf8
    [ -f "$(stamp recast "$ver")" ] && return 0
    log "building recast $ver"
    mkdir -p "$prefix/include/recastnavigation" "$work/recast"
    local part obj=()
    for part in Recast Detour DetourCrowd; do
        cp "$dir/$part/Include/"*.h "$prefix/include/recastnavigation/"
        obj=()
        for f in "$dir/$part/Source/"*.cpp; do
            local o="$work/recast/$part-$(basename "$f" .cpp).o"
            em++ $flags -I"$dir/Recast/Include" -I"$dir/Detour/Include" -I"$dir/DetourCrowd/Include" -c "$f" -o "$o"
            obj+=("$o")
        done
        emar rcs "$prefix/lib/lib$part.a" "${obj[@]}"
    done
    touch "$(stamp recast "$ver")"
}
build_sqlite() {
    local ver dir; ver="$(srcversion sqlite3)"; dir="$(fetch_source sqlite3)"
    [ -f "$(stamp sqlite "$ver")" ] && return 0
    log "building sqlite $ver"
    # The amalgamation is generated on the host (tclsh and the host compiler), then built for the web.
    rm -rf "$work/sqlite"; mkdir -p "$work/sqlite"
    (cd "$work/sqlite" && "$dir/configure" --disable-tcl >configure.log 2>&1 && make -j"$jobs" sqlite3.c >make.log 2>&1) \
        || { tail -20 "$work/sqlite/make.log" >&2; return 1; }
    emcc $flags -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
    cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$work/sqlite/sqlite3.h" "$prefix/include/"
    touch "$(stamp sqlite "$ver")"
}
build_stb() {
    # The desktop links Debian's libstb; here its two picture parts are compiled from the same
    # headers (libstb-dev).
    local ver; ver="$(dpkg-query -W -f='${Version}' libstb-dev)"
    [ -f "$(stamp stb "$ver")" ] && return 0
    log "building stb $ver"
    mkdir -p "$work/stb"
    printf '#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n' >"$work/stb/stb.c"
    emcc $flags -I"$prefix/include/stb" -c "$work/stb/stb.c" -o "$work/stb/stb.o"
    emar rcs "$prefix/lib/libstb.a" "$work/stb/stb.o"
    rm -f "$prefix/.built-stb-"*; touch "$(stamp stb "$ver")"
}
headers() {
    # Header-only libraries come from the desktop's -dev packages, copied so that the web build
    # never sees the host's /usr/include.
    local d
    for d in glm nlohmann stb tweeny CLI; do
        [ -e "/usr/include/$d" ] || { log "missing /usr/include/$d"; return 1; }
        [ -e "$prefix/include/$d" ] || cp -r "/usr/include/$d" "$prefix/include/$d"
    done
}

what="${1:-all}"
case "$what" in
    all)
        headers
        build_stb
        build_recast
        build_sqlite
        build_bullet
        build_sdl2
        build_freetype
        build_ttf
        build_mixer
        ;;
    prefix) ;;
    *) "build_$what" ;;
esac
printf '%s\n' "$prefix"
