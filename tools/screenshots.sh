#!/usr/bin/env bash
# Pictures of the game's scenes for the README: scripted headless runs, drawn offscreen by Mesa's
# software renderer (no display needed), written to docs/screenshots/<name>.png.
#
# Every scene file under assets/scenes gets a picture of itself after a short run; the views
# below that need a few steps (a screen opened by a click, a mission phase) are listed in
# `views` as: name | scene (build index or file) | seconds | script steps (JSON, may be empty).
#
#   bash tools/screenshots.sh            # all of them
#   bash tools/screenshots.sh main_menu  # only the pictures whose name contains this
set -euo pipefail
cd "$(dirname "$0")/.."

build=${CITYFIRE_BUILD:-build/release}
if [ ! -x "$build/app/cityfire" ] || [ -z "${CITYFIRE_NO_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target cityfire >/dev/null
fi
game="$build/app/cityfire"
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
only=${1:-}

views=(
  "splash|0|0.5|"
  "vehicle_shop|1|1.5|{\"t\": 0.3, \"click\": \"PlayButton\"}, {\"t\": 1.0, \"click\": \"Levels/Level1\"}"
  "extinguisher_shop|1|2.0|{\"t\": 0.3, \"click\": \"PlayButton\"}, {\"t\": 1.0, \"click\": \"Levels/Level1\"}, {\"t\": 1.5, \"click\": \"VehicleShop/Play\"}"
  "objective_panel|3|1.0|"
  "pass_panel|3|2.5|{\"t\": 1.0, \"click\": \"ObjectiveOK\"}, {\"t\": 1.5, \"send\": \"LevelPassed\", \"to\": \"GameController\"}"
  "fail_panel|3|2.5|{\"t\": 1.0, \"click\": \"ObjectiveOK\"}, {\"t\": 1.5, \"send\": \"LevelFailed\", \"to\": \"GameController\", \"arg\": 1}"
  "continue_offer|3|4.0|{\"t\": 1.0, \"click\": \"ObjectiveOK\"}, {\"t\": 1.5, \"send\": \"startTimerLevel\", \"to\": \"Timer\", \"arg\": 1}"
)

failed=0
shoot() {  # name scene seconds [steps]
  local name=$1 scene=$2 seconds=$3 steps=${4:-}
  [ -n "$only" ] && [[ "$name" != *"$only"* ]] && return 0
  local args=(--headless --scene "$scene" --seconds "$seconds" --data-dir "$work/data-$name"
              --log "$work/$name.log" --screenshot "$out/$name.png")
  if [ -n "$steps" ]; then
    printf '[%s]\n' "$steps" > "$work/$name.script.json"
    args+=(--script "$work/$name.script.json")
  fi
  if "$game" "${args[@]}"; then
    echo "$out/$name.png"
  else
    echo "FAILED $name (scene $scene):" >&2
    grep '^E ' "$work/$name.log" >&2 || true
    failed=1
  fi
}

for file in assets/scenes/*.json; do
  name=$(basename "$file" .json)
  name=${name#[0-9]_}          # 1_main_menu -> main_menu
  [ "$name" = splash ] && continue  # a view of its own below: it moves on by itself
  shoot "$name" "$file" 2
done
for view in "${views[@]}"; do
  IFS='|' read -r name scene seconds steps <<< "$view"
  shoot "$name" "$scene" "$seconds" "$steps"
done
exit $failed
