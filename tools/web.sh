#!/usr/bin/env bash
# The browser build.
#   bash tools/web.sh build          installs what it needs, writes the site to build/web/
#   bash tools/web.sh serve [PORT]   serves build/web/ on 127.0.0.1 (default 8080)
#   bash tools/web.sh test           the browser tests in headless chromium (needs a build)
# The libraries are built once into ~/.cache/cityfire-web (CITYFIRE_WEB_CACHE), keyed by version.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export NODE_PATH=/usr/share/nodejs

setup() {
    local need=() p
    for p in emscripten chromium glslang-tools tcl dpkg-dev; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
    done
    # node and npm (for the browser tests) may come from elsewhere than Debian; only if missing
    # are Debian's taken.
    command -v node >/dev/null || need+=(nodejs)
    command -v npm >/dev/null || need+=(npm)
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # The libraries are built from Debian's source packages: apt needs a deb-src entry.
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        $sudo tee /etc/apt/sources.list.d/cityfire-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
        $sudo apt-get update -q
    fi
    if [ ${#need[@]} -gt 0 ]; then
        echo "Installing: ${need[*]}"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${need[@]}"
    fi
}

# With CITYFIRE_WEB_TIMES=FILE every step appends "step user-s system-s wall-s" to FILE.
timed() {
    local name="$1"; shift
    if [ -n "${CITYFIRE_WEB_TIMES:-}" ] && [ -x /usr/bin/time ]; then
        /usr/bin/time -f "$name %U %S %e" -a -o "$CITYFIRE_WEB_TIMES" "$@"
    else
        "$@"
    fi
}

build() {
    setup
    bash tools/setup.sh   # the header-only libraries come from the desktop's -dev packages
    local prefix jobs
    prefix="$(timed libs-all bash tools/web/libs.sh all | tail -1)"
    jobs="${CITYFIRE_WEB_JOBS:-$(nproc)}"
    [ "$jobs" -gt 4 ] && jobs=4
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # -O2: the frame costs the same as at -O3 (the browser's own compiler does the rest) and
    # both the compile and the link's optimiser take less.
    timed game-configure emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCITYFIRE_WEB_PREFIX="$prefix" "${launcher[@]}" >/dev/null
    timed game-compile cmake --build build/web-obj -j"$jobs" --target cf_app
    timed game-link cmake --build build/web-obj -j"$jobs" --target cityfire
    local site=build/web
    rm -rf "$site"; mkdir -p "$site"
    cp tools/web/site/index.html tools/web/site/shell.js tools/web/site/manifest.webmanifest "$site/"
    cp build/web-obj/app/cityfire.js build/web-obj/app/cityfire.wasm build/web-obj/app/cityfire.data "$site/"
    [ -f build/web-obj/app/cityfire.worker.js ] && cp build/web-obj/app/cityfire.worker.js "$site/"
    python3 - "$site" <<'PY'
import gzip, json, os, sys
site = sys.argv[1]
data = os.path.getsize(os.path.join(site, "cityfire.data"))
json.dump({"script": "cityfire.js", "data": "cityfire.data", "dataBytes": data}, open(os.path.join(site, "files.json"), "w"))
sent = 0
for name in sorted(os.listdir(site)):
    path = os.path.join(site, name)
    raw = open(path, "rb").read()
    packed = gzip.compress(raw, 9, mtime=0)
    if len(packed) < len(raw):
        open(path + ".gz", "wb").write(packed)
    sent += min(len(packed), len(raw))
print(f"web: site in {site}: {sent / 1048576:.2f} MiB sent compressed (wasm + js + data + page)")
PY
}

case "${1:-build}" in
    build) build ;;
    serve)
        [ -f build/web/index.html ] || { echo "no build/web: run bash tools/web.sh build first" >&2; exit 1; }
        exec python3 tools/web/serve.py build/web "${2:-8080}" --site ;;
    test)
        # puppeteer-core drives the system's chromium; it must never fetch a browser of its own.
        if [ ! -d tools/web/test/node_modules/puppeteer-core ]; then
            (cd tools/web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
        fi
        exec node tools/web/test/run.mjs "${@:2}" ;;
    *) echo "usage: bash tools/web.sh build|serve [PORT]|test" >&2; exit 2 ;;
esac
