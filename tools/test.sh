#!/usr/bin/env bash
# Builds and runs every test: the normal build, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of each fuzz target when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

echo "== build (release)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"
echo "== tests (release)"
ctest --test-dir build/release -j"$jobs" --output-on-failure --timeout 300

echo "== build (address + undefined behaviour sanitizers)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITYFIRE_SANITIZE=ON -DCITYFIRE_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
echo "== tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600

if [ -x tools/fuzz.sh ] && command -v clang++-14 >/dev/null; then
  echo "== fuzz (bounded)"
  bash tools/fuzz.sh --runs 20000
fi
