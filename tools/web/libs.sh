#!/usr/bin/env bash
# Builds the libraries the browser build links, with Debian's emscripten, from Debian's source
# packages (Recast/Detour from the copy beside the clone when the mirror cannot serve it).
# Everything lands in a cache outside the clone, keyed by the compiler's version and each
# library's version, so a second build (or a fresh clone on the same machine) reuses it.
#
#   bash tools/web/libs.sh            builds what is missing, prints the prefix
#   bash tools/web/libs.sh NAME       builds one library (sdl2, freetype, ttf, mixer, bullet, ...)
#   CITYFIRE_WEB_CACHE=DIR            another cache folder (default ~/.cache/cityfire-web)
#   CITYFIRE_WEB_JOBS=N               parallel jobs of each library's build (default: nproc, at most 4)
#   CITYFIRE_WEB_TIMES=FILE           appends "step user-s system-s wall-s" for every configure
#                                     and build step to FILE (what a build from empty costs)
#
# A build from an empty cache is mostly emcc start-ups, so it does only what the game links:
# the libraries that do not need each other build at the same time, SDL2 leaves out the
# subsystems the game never starts, its configure takes the results of its compiler checks from
# tools/web/presets/ (written for exactly that SDL2 and emscripten; any other version runs every
# check), and of Bullet only the three libraries the game links are built.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NODE_PATH=/usr/share/nodejs
emver="$(emcc -dumpversion 2>/dev/null | head -1)"
cache="${CITYFIRE_WEB_CACHE:-$HOME/.cache/cityfire-web}"
# The web build is threaded: every object must be compiled with atomics and bulk memory, so the
# thread flag is part of the key. The recipe number changes when what goes into the prefix does.
flags="-pthread -O2"
recipe=2
key="emcc-${emver}-$(printf '%s r%s' "$flags" "$recipe" | md5sum | cut -c1-8)"
prefix="$cache/$key/prefix"
src="$cache/src"
work="$cache/$key/work"
jobs="${CITYFIRE_WEB_JOBS:-$(nproc)}"
[ "$jobs" -gt 4 ] && jobs=4
times="${CITYFIRE_WEB_TIMES:-}"
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$work"
log() { echo "web-libs: $*" >&2; }

# Runs a step, and with CITYFIRE_WEB_TIMES records its CPU and wall time.
timed() {  # name command...
    local name="$1"; shift
    if [ -n "$times" ] && [ -x /usr/bin/time ]; then
        /usr/bin/time -f "$name %U %S %e" -a -o "$times" "$@"
    else
        "$@"
    fi
}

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
        (cd "$src/dl-$pkg" && apt-get source --download-only -q "$pkg=$ver" >"$src/dl-$pkg.log" 2>&1) \
            || { cat "$src/dl-$pkg.log" >&2; return 1; }
        local orig
        orig="$(ls "$src/dl-$pkg"/*.orig.tar.* | grep -v -e '\.asc$' -e '\.orig-' | head -1)"
        mkdir -p "$dir"
        tar -xf "$orig" -C "$dir" --strip-components=1
        touch "$dir/.unpacked"
    fi
    printf '%s\n' "$dir"
}

stamp() { printf '%s/.built-%s-%s' "$prefix" "$1" "$2"; }

# Configures a CMake library into $work/NAME; the arguments after the source folder go to cmake.
cmake_configure() {  # name source-dir cmake-args...
    local name="$1" dir="$2"; shift 2
    rm -rf "$work/$name"
    timed "$name-configure" emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 \
        || { tail -30 "$work/$name.configure.log" >&2; return 1; }
}

cmake_build() {  # name [targets...]
    local name="$1"; shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    timed "$name-build" cmake --build "$work/$name" -j"$jobs" "${targets[@]}" >"$work/$name.build.log" 2>&1 \
        || { tail -30 "$work/$name.build.log" >&2; return 1; }
}

cmake_lib() {  # name version source-dir cmake-args...
    local name="$1" ver="$2" dir="$3"; shift 3
    [ -f "$(stamp "$name" "$ver")" ] && return 0
    log "building $name $ver"
    cmake_configure "$name" "$dir" "$@"
    cmake_build "$name"
    cmake --install "$work/$name" >>"$work/$name.build.log" 2>&1
    rm -f "$prefix/.built-$name-"*; touch "$(stamp "$name" "$ver")"
}

build_sdl2() {
    local ver dir; ver="$(srcversion libsdl2)"; dir="$(fetch_source libsdl2)"
    # The game uses SDL2's video (with its events, touch among them), audio, threads, timers and
    # files; joysticks, haptics, sensors, power, locale, URLs and the 2D renderer stay out.
    local preset=() file="$root/tools/web/presets/sdl2-${ver%%+*}-emcc-$emver.cmake"
    [ -f "$file" ] && preset=(-C "$file")
    cmake_lib sdl2 "$ver" "$dir" "${preset[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
        -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF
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
    [ -f "$(stamp bullet "$ver")" ] && return 0
    log "building bullet $ver"
    cmake_configure bullet "$dir" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
    # Only what the game links (no soft bodies, no inverse dynamics); the headers as Bullet
    # installs them, under include/bullet/ in the source tree's layout.
    local libs=(LinearMath BulletCollision BulletDynamics) l
    cmake_build bullet "${libs[@]}"
    for l in "${libs[@]}"; do cp "$work/bullet/src/$l/lib$l.a" "$prefix/lib/"; done
    mkdir -p "$prefix/include/bullet"
    (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
    rm -f "$prefix/.built-bullet-"*; touch "$(stamp bullet "$ver")"
}
build_recast() {
    # Debian's mirror lists recastnavigation but does not always serve its files; the same commit
    # that Debian ships is kept in the clone (third_party/recastnavigation), or CITYFIRE_RECAST_SOURCE.
    local dir="${CITYFIRE_RECAST_SOURCE:-$root/third_party/recastnavigation}"
    local ver=1.5.1+git20210215.e75adf8
    [ -f "$(stamp recast "$ver")" ] && return 0
    log "building recast $ver"
    mkdir -p "$prefix/include/recastnavigation" "$work/recast"
    local part f pids=()
    for part in Recast Detour DetourCrowd; do
        cp "$dir/$part/Include/"*.h "$prefix/include/recastnavigation/"
        for f in "$dir/$part/Source/"*.cpp; do
            em++ $flags -I"$dir/Recast/Include" -I"$dir/Detour/Include" -I"$dir/DetourCrowd/Include" \
                -c "$f" -o "$work/recast/$part-$(basename "$f" .cpp).o" &
            pids+=($!)
            if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
        done
    done
    for f in "${pids[@]}"; do wait "$f"; done
    for part in Recast Detour DetourCrowd; do
        rm -f "$prefix/lib/lib$part.a"
        emar rcs "$prefix/lib/lib$part.a" "$work/recast/$part-"*.o
    done
    touch "$(stamp recast "$ver")"
}
build_sqlite() {
    local ver dir; ver="$(srcversion sqlite3)"; dir="$(fetch_source sqlite3)"
    [ -f "$(stamp sqlite "$ver")" ] && return 0
    log "building sqlite $ver"
    # The amalgamation is generated on the host (tclsh and the host compiler), then built for the web.
    rm -rf "$work/sqlite"; mkdir -p "$work/sqlite"
    (cd "$work/sqlite" && timed sqlite-configure "$dir/configure" --disable-tcl >configure.log 2>&1 &&
        timed sqlite-amalgamation make -j"$jobs" sqlite3.c >make.log 2>&1) \
        || { tail -20 "$work/sqlite/make.log" >&2; return 1; }
    timed sqlite-build emcc $flags -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
        -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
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
    timed stb-build emcc $flags -I"$prefix/include/stb" -c "$work/stb/stb.c" -o "$work/stb/stb.o"
    emar rcs "$prefix/lib/libstb.a" "$work/stb/stb.o"
    rm -f "$prefix/.built-stb-"*; touch "$(stamp stb "$ver")"
}
build_headers() {
    # Header-only libraries come from the desktop's -dev packages, copied so that the web build
    # never sees the host's /usr/include.
    local d
    for d in glm nlohmann stb tweeny CLI tiny_gltf.h; do
        [ -e "/usr/include/$d" ] || { log "missing /usr/include/$d"; return 1; }
        [ -e "$prefix/include/$d" ] || cp -r "/usr/include/$d" "$prefix/include/$d"
    done
}

# Writes the results of SDL2's compiler checks, from a configure that ran them all (no preset),
# as a preset for the next builds: tools/web/presets/sdl2-VERSION-emcc-VERSION.cmake.
write_sdl2_preset() {
    local ver; ver="$(srcversion libsdl2)"
    local file="$root/tools/web/presets/sdl2-${ver%%+*}-emcc-$emver.cmake"
    [ -f "$work/sdl2/CMakeCache.txt" ] || { log "no configured SDL2 in $work/sdl2"; return 1; }
    mkdir -p "$(dirname "$file")"
    {
        echo "# The results of SDL2 ${ver%%+*}'s compiler checks with emscripten $emver (flags: $flags),"
        echo "# read off a configure that ran them: tools/web/libs.sh sdl2-preset writes this file again."
        echo "# Each check that finds its variable set skips itself, so the configure starts no emcc for it."
        sed -n -E 's/^((HAVE_|LIBC_IS_|STDC_HEADERS)[A-Za-z0-9_]*):INTERNAL=(.*)$/set(\1 "\3" CACHE INTERNAL "")/p' \
            "$work/sdl2/CMakeCache.txt"
    } >"$file"
    log "wrote $file"
}

# Runs build steps in the background; `settle` waits for all of them and fails if one did.
running=()
start() { "$@" >/dev/null & running+=($!); }
settle() {
    local pid failed=0
    for pid in "${running[@]}"; do wait "$pid" || failed=1; done
    running=()
    [ "$failed" -eq 0 ] || { log "a library did not build (its log is in $work)"; exit 1; }
}

what="${1:-all}"
case "$what" in
    all)
        build_headers
        # Nothing of these needs another; SDL2_ttf needs SDL2 and FreeType, SDL2_mixer SDL2.
        for lib in sdl2 freetype bullet sqlite recast stb; do start timed "$lib" bash "$0" "$lib"; done
        settle
        for lib in ttf mixer; do start timed "$lib" bash "$0" "$lib"; done
        settle
        ;;
    prefix) ;;
    headers) build_headers ;;
    sdl2-preset) write_sdl2_preset ;;
    *) "build_$what" ;;
esac
printf '%s\n' "$prefix"
