#!/usr/bin/env bash
# Builds the game and runs it: a window when there is a display, otherwise a headless autoplay that
# prints its progress. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target cityfire

game=build/release/app/cityfire
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
else
  export SDL_AUDIODRIVER=dummy
  exec "$game" --headless --autoplay "$@"
fi
