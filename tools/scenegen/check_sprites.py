#!/usr/bin/env python3
"""Every picture a scene names is there, is a picture and shows something; and every entry of
every shop list (a vehicle, an extinguisher, a tank run) shows a picture of its own rather than
a colour swatch or its neighbour's picture.

    python3 tools/scenegen/check_sprites.py   # exit 1, naming each fault, if one is found
"""
import json
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
SHOP_LISTS = ("vshop_list", "eshop_list")


def shows_something(path):
    """Whether a PNG has a pixel other than clear (0, 0, 0, 0), which the art generator writes
    where it draws nothing (read for 8-bit RGBA PNGs without interlacing, as it writes them;
    other PNGs count as showing)."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return False
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace:
        return True
    raw, stride = zlib.decompress(idat), 4 * width + 1
    # Filters change the bytes but not whether a row is all zero: a clear row of RGBA zeros
    # stays zeros under every filter, and a row with any ink has some nonzero byte.
    return any(any(raw[y * stride + 1:(y + 1) * stride]) for y in range(height))


def objects(items):
    for o in items:
        yield o
        yield from objects(o.get("children", []))


def faults_of(scene_path):
    scene = json.loads(scene_path.read_text())
    faults, seen = [], {}
    for o in objects(scene.get("objects", [])):
        for c in o.get("components", []):
            sprite = c.get("sprite") if c.get("type") == "Image" else None
            if not sprite:
                continue
            path = ASSETS / sprite
            if sprite not in seen:
                if not path.is_file():
                    faults.append("%s: %s names %s, which is not there" % (scene_path.name, o.get("name"), sprite))
                    seen[sprite] = False
                else:
                    seen[sprite] = shows_something(path)
                    if not seen[sprite]:
                        faults.append("%s: %s shows %s, which is empty or not a PNG" % (scene_path.name, o.get("name"),
                                                                                         sprite))
    for o in objects(scene.get("objects", [])):
        if o.get("id") not in SHOP_LISTS:
            continue
        pictures = []
        for entry in o.get("children", []):
            body = next((c for c in entry.get("children", []) if c.get("name") == "Body"), None)
            image = next((c for c in (body or {}).get("components", []) if c.get("type") == "Image"), None)
            sprite = (image or {}).get("sprite")
            if not sprite:
                faults.append("%s: %s in %s has no picture" % (scene_path.name, entry.get("name"), o["id"]))
            elif sprite in pictures:
                faults.append("%s: %s in %s shows %s, as an entry before it does" % (scene_path.name, entry.get("name"),
                                                                                    o["id"], sprite))
            pictures.append(sprite)
    return faults


def main(argv):
    scenes = [pathlib.Path(a) for a in argv] or sorted((ASSETS / "scenes").glob("2_level_selection_*.json"))
    faults = [f for path in scenes for f in faults_of(path)]
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
