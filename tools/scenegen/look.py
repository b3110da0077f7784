"""How the gameplay scenes look: the air over the city (a sky gradient and distance haze that
matches it). The mode modules build what is in a scene; this only adds to how it is drawn, so
it is applied last, to every gameplay scene.

    import look
    scene = look.dress(scene, mode)
"""
import random
import zlib

import city
from scenelib import component, find, find_by_id, obj, ref

# The sky of the cameras' clear colour, paler towards the horizon where the haze meets it.
ZENITH = [0.34, 0.55, 0.86]
HORIZON = [0.80, 0.87, 0.94]


def atmosphere(fog_start=80.0, fog_end=460.0):
    return obj("Air", components=[{"type": "Atmosphere", "zenithColor": list(ZENITH), "horizonColor": list(HORIZON),
                                   "fogStart": float(fog_start), "fogEnd": float(fog_end)}])


def _roads(objects):
    """The city's streets get their lane marks and crossings, the blocks their kerbs
    (tools/artgen). Where two streets cross, the one along x lies on top, so its plain
    junction hides the other's marks."""
    for o in objects:
        name = o.get("name", "")
        if name == "Pavement" and o.get("components"):
            # A block's pavement, with kerbs along its edges (tools/artgen).
            for c in o["components"]:
                if c.get("type") == "MeshRenderer" and c.get("materials") == ["materials/city_pavement.json"]:
                    c["materials"] = ["materials/city_pavement_block.json"]
        if name.startswith(("RoadX", "RoadZ")) and name[5:].isdigit():
            axis = name[4].lower()
            for c in o.get("components", []):
                if c.get("type") == "MeshRenderer":
                    c["materials"] = ["materials/city_road_%s.json" % axis]
            if axis == "z" and "position" in o:
                o["position"][1] = round(o["position"][1] - 0.005, 3)
        _roads(o.get("children", []))


# ---- the city's buildings and streets, dressed (tools/artgen draws the models and pictures) ----
# Everything added here only draws: no colliders, so what drives, walks and burns is unchanged.
# The trees' crowns are listed as balls that only the follow cameras' view stops at (viewStops).
# Copies of one model with one material draw together, so a thousand street lamps cost a few
# calls, not a thousand.

# How far off the small things are still drawn (metres from the camera): past that they are a
# few pixels in the haze, and a view over the whole city would draw thousands of them.
DRAW_DISTANCE = {"lamp_post": 150, "hydrant": 90, "roof_unit": 150, "bollard": 90, "fender": 120, "tree": 220}
DOOR_DISTANCE = 120


def drawn(name, position, scale=None, rotation=None, model=None, material="materials/model.json", kind="cube",
          distance=None):
    r = {"type": "MeshRenderer", "mesh": kind, "materials": [material]}
    if model is not None:
        r["model"] = "models/%s.gltf" % model
    distance = distance if distance is not None else DRAW_DISTANCE.get(model)
    if distance:
        r["drawDistance"] = float(distance)
    return obj(name, position=position, rotation=rotation, scale=scale, components=[r])


CONCRETE = "materials/city_concrete.json"
SHOPS = ["materials/city_shop_%s.json" % k for k in ("red", "green", "blue", "yellow")]
ROOFS = ["materials/roof_tile.json", "materials/roof_slate.json"]
FLOOR = 3.5


# The leaves of models/tree.gltf (1.8 m up to 5.5 m, 1.75 m across at most) as a ball the follow
# cameras stop at instead of filling the screen with green: (height of the centre, radius) at scale 1.
CROWN = (3.5, 1.8)


def crown(x, y, z, scale):
    """The crown ball of a tree standing at (x, y, z) in the world, drawn at `scale`."""
    return [round(x, 2), round(y + CROWN[0] * scale, 2), round(z, 2), round(CROWN[1] * scale, 2)]


def _seed(*names):
    return random.Random(zlib.crc32("/".join(names).encode()))


def _roof(name, x, z, w, d, h, rng):
    if h <= 14 and rng.random() < 0.6:
        # A pitched roof, its ridge along the longer side.
        along_z = d > w
        long_side, short_side = (d, w) if along_z else (w, d)
        return [drawn(name + "Roof", (x, h, z), scale=(long_side + 0.4, round(short_side * 0.28, 2), short_side + 0.4),
                      rotation=(0, 90 if along_z else 0, 0), model="roof_pitched", material=rng.choice(ROOFS))]
    # A flat roof: a parapet round it and the plant that stands on it.
    parts = [drawn(name + "Parapet", (x, h, z), scale=(w, 0.9, d), model="parapet")]
    for k in range(rng.randint(1, 3)):
        parts.append(drawn("%sPlant%d" % (name, k), (x + rng.uniform(-w / 2 + 2.5, w / 2 - 2.5), h,
                                                     z + rng.uniform(-d / 2 + 2.5, d / 2 - 2.5)),
                           rotation=(0, rng.choice((0, 90)), 0), model="roof_unit"))
    if h >= 18:
        parts.append(drawn(name + "StairHut", (x - w / 4, h + 1.25, z + d / 4), scale=(3, 2.5, 3), material=CONCRETE))
    return parts


def _ground_floor(name, x, z, w, d, h, rng):
    """A shop front along the side facing the street along x, and doors."""
    sx, sz = (1 if x > 0 else -1), (1 if z > 0 else -1)
    parts = []
    if rng.random() < 0.6:
        parts.append(drawn(name + "ShopFront", (x, FLOOR / 2, z + sz * (d / 2 + 0.12)), scale=(w - 0.8, FLOOR, 0.24),
                           material=rng.choice(SHOPS)))
    else:
        parts.append(drawn(name + "DoorFront", (x + rng.uniform(-w / 4, w / 4), 1.2, z + sz * (d / 2 + 0.05)),
                           scale=(1.5, 2.4, 0.12), material="materials/city_door.json", distance=DOOR_DISTANCE))
    parts.append(drawn(name + "DoorSide", (x + sx * (w / 2 + 0.05), 1.2, z + rng.uniform(-d / 4, d / 4)),
                       scale=(0.12, 2.4, 1.5), material="materials/city_door.json", distance=DOOR_DISTANCE))
    return parts


KERB = city.BLOCK / 2


def _street_props(block, taken):
    """Lamps and trees along the kerbs of a block, and a hydrant at one corner, leaving out the
    quarters of the block that a mode keeps for its own buildings (`taken`: (east, north))."""
    parts = []
    rng = _seed(block["name"], "props")
    for side, (ax, az, yaw) in {"N": (0, 1, 0), "S": (0, -1, 180), "E": (1, 0, 90), "W": (-1, 0, -90)}.items():
        for k, t in enumerate((-21.0, -7.0, 7.0, 21.0)):
            lamp = k % 2 == 0
            edge = KERB - (0.65 if lamp else 0.8)
            x, z = (t, az * edge) if az else (ax * edge, t)
            if (x > 0, z > 0) in taken:
                continue
            if lamp:
                parts.append(drawn("Lamp%s%d" % (side, k), (x, 0.06, z), rotation=(0, yaw, 0), model="lamp_post"))
            else:
                s = round(rng.uniform(0.85, 1.15), 2)
                parts.append(drawn("Tree%s%d" % (side, k), (x, 0.06, z), rotation=(0, rng.randint(0, 359), 0),
                                   scale=(s, s, s), model="tree"))
    corner = rng.choice(((1, 1), (1, -1), (-1, 1), (-1, -1)))
    if (corner[0] > 0, corner[1] > 0) not in taken:
        parts.append(drawn("Hydrant", (corner[0] * (KERB - 0.9), 0.06, corner[1] * (KERB - 3.5)), model="hydrant"))
    return parts


def _blocks(objects):
    blocks = find(objects, "Blocks")
    if blocks is None:
        return
    for block in blocks.get("children", []):
        kids = block.setdefault("children", [])
        if any(k.get("name") == "Dressing" for k in kids):
            continue
        added, quarters = [], set()
        for o in kids:
            name = o.get("name", "")
            if name.startswith("Building") and component(o, "BoxCollider") and "scale" in o:
                (x, y, z), (w, h, d) = o["position"], o["scale"]
                quarters.add((x > 0, z > 0))
                rng = _seed(block["name"], name)
                added += _roof(name, x, z, w, d, h, rng) + _ground_floor(name, x, z, w, d, h, rng)
            elif name.startswith("Park"):
                quarters.add((o["position"][0] > 0, o["position"][2] > 0))
                for tree in o.get("children", []):
                    if tree.get("name", "").startswith("Tree") and "scale" in tree:
                        tree["position"][1] = 0.02
                        grow = round(tree["scale"][1] / 5.0 * 1.2, 2)
                        tree["scale"] = [grow, grow, grow]
                        tree["components"] = [{"type": "MeshRenderer", "mesh": "sphere", "model": "models/tree.gltf",
                                               "materials": ["materials/model.json"],
                                               "drawDistance": float(DRAW_DISTANCE["tree"])}]
        taken = {(e, n) for e in (False, True) for n in (False, True)} - quarters
        added += _street_props(block, taken)
        kids.append(obj("Dressing", children=added))


def _crowns(objects):
    """Every tree of the blocks, street and park, as its crown's ball in the world."""
    blocks = find(objects, "Blocks")
    balls = []
    for block in (blocks or {}).get("children", []):
        bx, by, bz = block.get("position", [0, 0, 0])

        def trees(objs, ox, oy, oz):
            for o in objs:
                px, py, pz = o.get("position", [0, 0, 0])
                models = [c.get("model") for c in o.get("components", []) if c.get("type") == "MeshRenderer"]
                if "models/tree.gltf" in models:
                    balls.append(crown(ox + px, oy + py, oz + pz, o.get("scale", [1, 1, 1])[1]))
                trees(o.get("children", []), ox + px, oy + py, oz + pz)
        trees(block.get("children", []), bx, by, bz)
    return balls


def _harbour(objects):
    harbour = find(objects, "Harbour")
    if harbour is None or find(harbour.get("children", []), "QuayFace") is not None:
        return
    kids = harbour["children"]
    water = find(kids, "Water")
    if water is not None:
        for c in water.get("components", []):
            if c.get("type") == "MeshRenderer":
                c["materials"] = ["materials/city_water_waves.json"]
    for k, boat in enumerate(o for o in kids if o.get("name", "").startswith("Boat")):
        # Boats are only drawn: a modelled hull and wheelhouse in place of the box.
        boat["scale"] = [1, 1, 1]
        boat["components"] = [{"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/model.json"],
                               "model": "models/boat_%s.gltf" % ("blue", "red", "green")[k % 3]}]
    q, half = city.QUAY_Z, city.GROUND_HALF
    added = [drawn("QuayFace", (0, -1.45, q - 0.15), scale=(2 * half, 3.1, 0.3), material="materials/city_quay_stone.json")]
    for wall in ("QuayWallWest", "QuayWallEast"):
        o = find(kids, wall)
        if o is not None:
            (x, y, z), (w, h, d) = o["position"], o["scale"]
            added.append(drawn(wall + "Coping", (x, h + 0.06, z), scale=(w + 0.1, 0.12, d + 0.2),
                               material="materials/city_white.json"))
    x = -half + 8
    k = 0
    while x < half - 4:
        if abs(x - city.PIER_X) > city.PIER_WIDTH / 2 + 1.5:
            added.append(drawn("Fender%d" % k, (x, -0.95, q - 0.48), rotation=(0, 90, 0), model="fender"))
            k += 1
        x += 14
    for k in range(4):
        for side in (-1, 1):
            added.append(drawn("Bollard%d%s" % (k, "LR"[side > 0]),
                               (city.PIER_X + side * (city.PIER_WIDTH / 2 - 0.4), 0, q - 6 - 9 * k), model="bollard"))
    kids.append(obj("QuayDressing", children=added))


def _station_and_fires(objects):
    """The fire station in red brick with windows by floor and a parapet; the burning
    buildings get the parapet of a flat roof too (their fire is another matter)."""
    station = find(objects, "FireStation")
    if station is not None and find(station.get("children", []), "HallParapet") is None:
        added = []
        for o in station.get("children", []):
            for c in o.get("components", []):
                if c.get("type") == "MeshRenderer":
                    c["materials"] = ["materials/city_station.json"]
            if o["name"] in ("Hall", "WestWing", "EastWing"):
                (x, y, z), (w, h, d) = o["position"], o["scale"]
                added.append(drawn(o["name"] + "Parapet", (x, y + h / 2, z), scale=(w, 0.9, d), model="parapet"))
        station["children"] += added
    def burning(objs):
        for o in objs:
            if o.get("name", "").startswith("Burning") and o.get("id", "").startswith("burn"):
                yield o
            yield from burning(o.get("children", []))
    for o in burning(objects):
        walls = find(o.get("children", []), "Walls")
        if walls is None or find(o["children"], "WallsParapet") is not None:
            continue
        (x, y, z), (w, h, d) = walls["position"], walls["scale"]
        o["children"].append(drawn("WallsParapet", (x, y + h / 2, z), scale=(w, 0.9, d), model="parapet"))


def _flames(objects):
    """The burning building's flames and smoke follow the fire bar (flamesFollowBar)."""
    fire = find_by_id(objects, "fireParts")
    if fire is None or find_by_id(objects, "fireBar") is None:
        return
    fire.setdefault("components", []).append({"type": "flamesFollowBar", "bar": ref("fireBar", "Image"),
                                              "reference": 0.5})


def dress(scene, mode):
    _roads(scene.get("objects", []))
    _blocks(scene.get("objects", []))
    _harbour(scene.get("objects", []))
    _station_and_fires(scene.get("objects", []))
    _flames(scene.get("objects", []))
    balls = _crowns(scene.get("objects", []))
    if balls:
        scene["objects"].append(obj("ViewStops", components=[{"type": "viewStops", "balls": balls}]))
    scene.setdefault("objects", []).append(atmosphere())
    return scene
