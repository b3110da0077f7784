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
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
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
  "purchase_question|1|2.0|{\"t\": 0.3, \"click\": \"PlayButton\"}, {\"t\": 1.0, \"click\": \"Levels/Level1\"}, {\"t\": 1.4, \"click\": \"VehicleShop/Left\"}, {\"t\": 1.6, \"click\": \"VehicleShop/Buy\"}"
  "no_cash_note|1|2.2|{\"t\": 0.3, \"click\": \"PlayButton\"}, {\"t\": 1.0, \"click\": \"Levels/Level1\"}, {\"t\": 1.4, \"click\": \"VehicleShop/Left\"}, {\"t\": 1.6, \"click\": \"VehicleShop/Buy\"}, {\"t\": 1.8, \"click\": \"VehicleShop/BuyPanel/BuyYes\"}"
  "vehicle_shop_bikes|assets/scenes/2_level_selection_bikes.json|1.0|{\"t\": 0.3, \"click\": \"LevelSelectionCanvas/ShopButton\"}"
  "vehicle_shop_checkpoint|assets/scenes/2_level_selection_checkpoint.json|1.0|{\"t\": 0.3, \"click\": \"LevelSelectionCanvas/ShopButton\"}"
  "vehicle_shop_switch|assets/scenes/2_level_selection_switch.json|1.0|{\"t\": 0.3, \"click\": \"LevelSelectionCanvas/ShopButton\"}"
  "vehicle_shop_tank|assets/scenes/2_level_selection_tank.json|1.0|{\"t\": 0.3, \"click\": \"LevelSelectionCanvas/ShopButton\"}"
  "objective_panel_bikes|assets/scenes/3_gameplay_bikes.json|1.0|"
  "models|tools/artgen/gallery.json|0.3|"
)

# Views of a level while the bot plays it: name | mode | open levels | level | seconds from the
# start of the run (the splash, the menus and the level selection included) [| bot: the guided
# player shows the guide, the distance and the minimap as a newcomer follows them].
played=(
  "cutscene|fire|1|1|6"
  "driving|fire|1|1|11"
  "on_foot|fire|4|4|8"
  "harbour|fire|2|2|4"
  "fire_phase|fire|1|1|45"
  "tank_run|tank|1|1|25"
  "bike_chase|bikes|1|1|20"
  "checkpoint_run|checkpoint|1|1|30"
  "switch_run|switch|1|1|25"
  "guide_on_foot|fire|2|2|7|guided"
  "guide_driving|fire|2|2|30|guided"
  "guide_turn|fire|1|1|18|guided"
  "guide_switch_run|switch|1|1|12|guided"
  "fire_pass|fire|1|1|120"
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
  [ "$name" = opening_drive ] && continue  # below: it plays only as level 100
  shoot "$name" "$file" 2
done
for view in "${views[@]}"; do
  IFS='|' read -r name scene seconds steps <<< "$view"
  shoot "$name" "$scene" "$seconds" "$steps"
done

# The bot plays from a store with `open` levels open; the publisher server is one that refuses
# at once, so every run takes the same course.
watch() {  # name mode open level seconds [bot]
  local name=$1 mode=$2 open=$3 level=$4 seconds=$5 bot=${6:-default}
  [ -n "$only" ] && [[ "$name" != *"$only"* ]] && return 0
  mkdir -p "$work/data-$name"
  sqlite3 "$work/data-$name/prefs.sqlite3" \
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value);
     INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', $open), ('GUNS0', 'int', 10), ('ITEMS0', 'int', 10);"
  if "$game" --headless --autoplay --bot "$bot" --mode "$mode" --level "$level" --count 1 --seconds "$seconds" \
       --config-base http://127.0.0.1:9/ --data-dir "$work/data-$name" --log "$work/$name.log" \
       --screenshot "$out/$name.png"; then
    echo "$out/$name.png"
  else
    echo "FAILED $name ($mode level $level):" >&2
    grep '^E ' "$work/$name.log" >&2 || true
    failed=1
  fi
}
# Level 100's opening drive, on its way to the finish line.
if [ -z "$only" ] || [[ opening_drive == *"$only"* ]]; then
  mkdir -p "$work/data-opening_drive"
  sqlite3 "$work/data-opening_drive/prefs.sqlite3" \
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value);
     INSERT INTO prefs VALUES('initOnce', 'int', 100), ('CURRENTLEVEL1', 'int', 100), ('GUNS0', 'int', 10), ('ITEMS0', 'int', 10);"
  shoot opening_drive assets/scenes/opening_drive.json 3
fi

for view in "${played[@]}"; do
  IFS='|' read -r name mode open level seconds bot <<< "$view"
  watch "$name" "$mode" "$open" "$level" "$seconds" "$bot"
done
exit $failed
