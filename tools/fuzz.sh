#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one, bounded by a number of inputs
# (--runs N, default 20000) or by time (--seconds S, for longer runs by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=20000 seconds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: tools/fuzz.sh [--runs N | --seconds S]" >&2; exit 2 ;;
  esac
done

ls fuzz/*_fuzz.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCITYFIRE_FUZZ=ON -DCITYFIRE_TESTS=OFF -DCITYFIRE_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzzers

limit=(-runs="$runs")
[ -n "$seconds" ] && limit=(-max_total_time="$seconds")
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  corpus=fuzz/corpus/${name%_fuzz}
  work=build/fuzz/corpus/${name%_fuzz}
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "-- $name"
  build/fuzz/fuzz/"$name" "${limit[@]}" -max_len=65536 "$work" 2>&1 | tail -n 3
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz target $name found a failure" >&2; exit 1; }
done
