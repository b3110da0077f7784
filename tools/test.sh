#!/usr/bin/env bash
# Builds and runs every test: a Release build with g++, the whole suite again built by clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded run of each fuzz target, and the
# browser build with its tests in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# Warnings are errors here (not in a user's plain build). The two builds between them cover the
# build types people make: Release with g++, and RelWithDebInfo with clang under the sanitizers.
echo "== build (release)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITYFIRE_WERROR=ON >/dev/null
cmake --build build/release -j"$jobs"
echo "== tests (release)"
ctest --test-dir build/release -j"$jobs" --output-on-failure --timeout 300

echo "== build (clang, address + undefined behaviour sanitizers)"
# Line tables are all the sanitizers' reports need (file, line, inlined frames); full debug
# information would only make this build's compiles and links slower.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCITYFIRE_SANITIZE=ON \
  -DCITYFIRE_BENCH=OFF -DCITYFIRE_WERROR=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" >/dev/null
cmake --build build/asan -j"$jobs"
echo "== tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600

if [ -x tools/fuzz.sh ] && command -v clang++-14 >/dev/null; then
  echo "== fuzz (bounded)"
  bash tools/fuzz.sh --runs 20000
fi

# The browser build and its tests in headless chromium. It installs what it needs (emscripten,
# chromium, the test client) and keeps the libraries it builds in ~/.cache/cityfire-web, so only
# a machine's first run makes them.
echo "== browser build and tests"
bash tools/web.sh build
bash tools/web.sh test
