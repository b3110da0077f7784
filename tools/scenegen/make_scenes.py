#!/usr/bin/env python3
"""Writes the gameplay scene of every mode: the shared level spine (spine.json: level
controller, timer, cash, fuel, sounds, HUD and panels) plus what the mode's module adds.

    python3 tools/scenegen/make_scenes.py           # write assets/scenes/3_gameplay_<mode>.json
    python3 tools/scenegen/make_scenes.py --check   # exit 1 if a written scene is out of date

A mode module (fire.py, tank.py, ...) has `build(scene)`, which changes and returns the scene it
is given, and may have `level_selection(scene)` for its own scene 2: every mode's
2_level_selection_<mode>.json is made from the shared 2_level_selection.json.
"""
import importlib
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
SCENES = ROOT / "assets" / "scenes"
MODES = ["fire", "tank", "bikes", "checkpoint", "switch"]

sys.path.insert(0, str(HERE))

import effects  # noqa: E402  (found through the path above)
import look  # noqa: E402
import shops  # noqa: E402
import sounds  # noqa: E402


def text_of(scene):
    return json.dumps(scene, indent=1, ensure_ascii=False) + "\n"


def outputs():
    spine = json.loads((HERE / "spine.json").read_text())
    selection = json.loads((SCENES / "2_level_selection.json").read_text())
    for mode in MODES:
        module = importlib.import_module(mode)
        scene = json.loads(json.dumps(spine))
        scene["name"] = "gameplay_" + mode
        yield SCENES / ("3_gameplay_" + mode + ".json"), sounds.dress(look.dress(effects.dress(module.build(scene), mode), mode), mode)
        # Every mode's level selection is written from the shared one, the fire missions' own too.
        own = module.level_selection(json.loads(json.dumps(selection))) if hasattr(module, "level_selection") \
            else json.loads(json.dumps(selection))
        yield SCENES / ("2_level_selection_" + mode + ".json"), shops.picture_vehicles(shops.tidy(own), mode)


def main(argv):
    check = "--check" in argv
    stale = []
    for path, scene in outputs():
        text = text_of(scene)
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.relative_to(ROOT))
        else:
            path.write_text(text)
            print("wrote", path.relative_to(ROOT), f"({len(text) // 1024} KB)")
    if stale:
        for p in stale:
            print(f"{p} is out of date: run python3 tools/scenegen/make_scenes.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
