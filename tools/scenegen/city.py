"""The open city shared by the fire, checkpoint and switch modes.

A grid of 8 x 8 streets (7 x 7 blocks of 60 m between 10 m wide roads) with buildings of
varied heights from a small palette of shared materials, and a harbour with a quay, a pier and
water along the south edge. Everything sits under one root "City":

    City/Ground      walkable ground (navigation mesh source)
    City/Roads       RoadX<k> (along x at z = street(k)) and RoadZ<k> (along z at x = street(k)):
                     flat axis-aligned boxes whose centrelines make the road network
    City/Blocks      pavements, buildings (static box colliders), parks
    City/Harbour     quay wall, pier, water (trigger tagged "water"), boats
    City/Edge        walls round the ground and the harbour: nothing drives off the world

    street(k)        coordinate of street k, k = 0..7 (the same along x and z)
    node(i, j)       the intersection of RoadZ<i> and RoadX<j> as (x, y, z)
    lot(i, j, a, b)  centre of lot (a, b) (0 or 1 each) of the block east/north of node(i, j)
"""
import random

from scenelib import obj, box, find, ref

STREETS = 8
PITCH = 70.0
FIRST = -245.0
ROAD_WIDTH = 10.0
ROAD_LENGTH = (STREETS - 1) * PITCH + ROAD_WIDTH
BLOCK = PITCH - ROAD_WIDTH            # 60 m between road edges
GROUND_HALF = -FIRST + 17.0           # ground reaches the quay
QUAY_Z = -GROUND_HALF
PIER_X = 35.0
PIER_LENGTH = 36.0
PIER_WIDTH = 6.0
WATER_DEPTH = 80.0
EDGE_HEIGHT = 3.0
# The mask bit of what only stops the follow cameras (tree crowns, the scene's viewStops), which
# the cameras' line of sight includes.
VIEW_STOP_LAYER = 10
SIGHT_MASK = 1 | 1 << VIEW_STOP_LAYER
# The driving camera's turn: a short swing that leads into the corner a little (it shows the
# road ahead, not the engine's flank), trails the heading by 12 degrees at most, leans towards
# a slide, and climbs over a wall behind rather than closing in on the engine.
CHASE = {"smooth": 0.1, "lookAhead": 0.15, "slideShare": 0.4, "maxLag": 12, "minDistance": 6, "maxPitch": 60}

MATERIALS = {
    "road": "materials/city_road.json",
    "pavement": "materials/city_pavement.json",
    "ground": "materials/city_ground.json",
    "grass": "materials/city_grass.json",
    "water": "materials/city_water.json",
    "concrete": "materials/city_concrete.json",
    "wood": "materials/city_wood.json",
}
FACADES = ["materials/city_brick.json", "materials/city_sand.json", "materials/city_glass.json",
           "materials/city_white.json", "materials/city_slate.json", "materials/city_ochre.json"]
TREE = "materials/city_tree.json"


def street(k):
    return FIRST + PITCH * k


def node(i, j):
    return (street(i), 0.0, street(j))


def lot(i, j, a, b):
    """Centre of lot (a, b) of the block north-east of node(i, j); lots are 24 m squares."""
    x0, z0 = street(i) + ROAD_WIDTH / 2, street(j) + ROAD_WIDTH / 2
    return (x0 + 4 + 12 + a * 28, 0.0, z0 + 4 + 12 + b * 28)


def renderer(material, kind="cube"):
    return {"type": "MeshRenderer", "mesh": kind, "materials": [material]}


def road_points():
    """Every intersection of the road network, as (x, y, z)."""
    return [node(i, j) for i in range(STREETS) for j in range(STREETS)]


def spawn_points():
    """Free spots on roads for vehicles: mid-segments, with the road's heading in degrees."""
    spots = []
    for i, j in [(1, 1), (3, 2), (5, 4), (2, 5), (6, 6), (4, 0)]:
        x, _, z = node(i, j)
        spots.append({"position": (x + PITCH / 2, 0.0, z), "yaw": 90.0})
        spots.append({"position": (x, 0.0, z + PITCH / 2), "yaw": 0.0})
    return spots


def _roads():
    roads = []
    for k in range(STREETS):
        c = street(k)
        roads.append(obj("RoadX%d" % k, position=(0, 0.02, c), scale=(ROAD_LENGTH, 0.04, ROAD_WIDTH),
                         components=[renderer(MATERIALS["road"])]))
        roads.append(obj("RoadZ%d" % k, position=(c, 0.02, 0), scale=(ROAD_WIDTH, 0.04, ROAD_LENGTH),
                         components=[renderer(MATERIALS["road"])]))
    return obj("Roads", children=roads)


def building(name, centre, size, height, material):
    x, _, z = centre
    return obj(name, position=(x, height / 2, z), scale=(size[0], height, size[1]),
               components=[box(), renderer(material)])


def _park(name, centre, rng):
    x, _, z = centre
    trees = []
    for t in range(3):
        tx, tz = x + rng.uniform(-8, 8), z + rng.uniform(-8, 8)
        trees.append(obj("Tree%d" % t, position=(tx - x, 2.5, tz - z), scale=(3, 5, 3),
                         components=[renderer(TREE, "sphere")]))
    return obj(name, position=(x, 0.08, z), children=[
        obj("Lawn", scale=(24, 0.04, 24), components=[renderer(MATERIALS["grass"])])] + trees)


# The gap between two neighbouring buildings of a block (4 to 10 m) is a hedge: an engine that
# nosed into such an alley could neither turn nor see out, and the player lost the level there.
HEDGE_HEIGHT = 1.3


def _hedges(footprints):
    """Hedges filling the gaps between the block's neighbouring buildings, where both face it."""
    hedges = []
    for (a0, b0), (a1, b1), along_x in (((0, 0), (1, 0), True), ((0, 1), (1, 1), True),
                                        ((0, 0), (0, 1), False), ((1, 0), (1, 1), False)):
        if (a0, b0) not in footprints or (a1, b1) not in footprints:
            continue
        x0, z0, w0, d0 = footprints[(a0, b0)]
        x1, z1, w1, d1 = footprints[(a1, b1)]
        if along_x:  # the buildings side by side along x: the gap runs along z
            lo, hi = x0 + w0 / 2, x1 - w1 / 2
            near, far = max(z0 - d0 / 2, z1 - d1 / 2), min(z0 + d0 / 2, z1 + d1 / 2)
            centre, size = ((lo + hi) / 2, (near + far) / 2), (hi - lo, far - near)
        else:
            lo, hi = z0 + d0 / 2, z1 - d1 / 2
            near, far = max(x0 - w0 / 2, x1 - w1 / 2), min(x0 + w0 / 2, x1 + w1 / 2)
            centre, size = ((near + far) / 2, (lo + hi) / 2), (far - near, hi - lo)
        if size[0] <= 0 or size[1] <= 0:
            continue
        hedges.append(obj("Hedge%d%d%d%d" % (a0, b0, a1, b1), position=(centre[0], HEDGE_HEIGHT / 2, centre[1]),
                          scale=(size[0], HEDGE_HEIGHT, size[1]), components=[box(), renderer(TREE)]))
    return hedges


def _blocks(rng, reserved):
    blocks = []
    footprints = {}
    for i in range(STREETS - 1):
        for j in range(STREETS - 1):
            cx, cz = street(i) + PITCH / 2, street(j) + PITCH / 2
            parts = [obj("Pavement", position=(0, 0.03, 0), scale=(BLOCK, 0.06, BLOCK),
                         components=[renderer(MATERIALS["pavement"])])]
            block = obj("Block_%d_%d" % (i, j), position=(cx, 0, cz), children=parts)
            for a in range(2):
                for b in range(2):
                    if (i, j, a, b) in reserved:
                        continue
                    centre = lot(i, j, a, b)
                    local = (centre[0] - cx, 0, centre[2] - cz)
                    if rng.random() < 0.14:
                        parts.append(_park("Park%d%d" % (a, b), local, rng))
                        continue
                    w, d = rng.choice([18, 20, 22, 24]), rng.choice([18, 20, 22, 24])
                    h = rng.choice([8, 10, 14, 18, 24, 30, 40])
                    parts.append(building("Building%d%d" % (a, b), local, (w, d), h, rng.choice(FACADES)))
                    footprints[(a, b)] = (local[0], local[2], w, d)
            parts.extend(_hedges(footprints))
            footprints.clear()
            blocks.append(block)
    return obj("Blocks", children=blocks)


def _harbour():
    water_depth = WATER_DEPTH
    wall_h = 1.2
    left_w = (PIER_X - PIER_WIDTH / 2) - (-GROUND_HALF)
    right_w = GROUND_HALF - (PIER_X + PIER_WIDTH / 2)
    parts = [
        # The quay wall keeps vehicles out of the water; the pier's gap lets walkers out on it.
        obj("QuayWallWest", position=(-GROUND_HALF + left_w / 2, wall_h / 2, QUAY_Z + 0.5), scale=(left_w, wall_h, 1),
            components=[box(), renderer(MATERIALS["concrete"])]),
        obj("QuayWallEast", position=(GROUND_HALF - right_w / 2, wall_h / 2, QUAY_Z + 0.5), scale=(right_w, wall_h, 1),
            components=[box(), renderer(MATERIALS["concrete"])]),
        obj("Pier", position=(PIER_X, -0.5, QUAY_Z - PIER_LENGTH / 2), scale=(PIER_WIDTH, 1, PIER_LENGTH),
            components=[box(), {"type": "NavWalkable"}, renderer(MATERIALS["wood"])]),
        obj("Water", tag="water", position=(0, -2.5, QUAY_Z - water_depth / 2), scale=(2 * GROUND_HALF + 40, 4, water_depth),
            components=[box(trigger=True), renderer(MATERIALS["water"])]),
    ]
    rng = random.Random(7)
    for k, x in enumerate([-180, -110, -30, 120, 200]):
        parts.append(obj("Boat%d" % k, position=(x, 0.3, QUAY_Z - 20 - rng.uniform(0, 25)), scale=(6, 2.4, 16),
                         components=[renderer(rng.choice(FACADES))]))
    return obj("Harbour", children=parts)


def _edge():
    """Walls along the ground's three land sides and round the harbour's far side, tall enough
    that no vehicle climbs them; the quay's own wall keeps the land side of the water."""
    south = QUAY_Z - WATER_DEPTH
    north = GROUND_HALF
    length_z = north - south
    mid_z = (north + south) / 2
    across = 2 * GROUND_HALF + 2
    wall = MATERIALS["concrete"]

    def part(name, position, scale):
        return obj(name, position=position, scale=scale, components=[box(), renderer(wall)])
    return obj("Edge", children=[
        part("EdgeWest", (-GROUND_HALF - 0.5, EDGE_HEIGHT / 2 - 1, mid_z), (1, EDGE_HEIGHT + 2, length_z)),
        part("EdgeEast", (GROUND_HALF + 0.5, EDGE_HEIGHT / 2 - 1, mid_z), (1, EDGE_HEIGHT + 2, length_z)),
        part("EdgeNorth", (0, EDGE_HEIGHT / 2 - 1, north + 0.5), (across, EDGE_HEIGHT + 2, 1)),
        part("EdgeSouth", (0, EDGE_HEIGHT / 2 - 4, south - 0.5), (across, EDGE_HEIGHT + 8, 1)),
    ])


def recovery(objects, vehicles, markers):
    """The driven vehicle's way back to the road (upside down, in the water, stuck), with its
    notice on the HUD; `vehicles` and `markers` are ids."""
    hud = find(objects, "HUD")
    hud["children"].append(obj("RecoveryNotice", id="recoveryNotice", active=False, components=[
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -245],
         "sizeDelta": [760, 60]},
        {"type": "Image", "color": [0.35, 0.08, 0.05, 0.85]}], children=[
        obj("RecoveryText", components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [-20, 0]},
            {"type": "Text", "text": "Back on the road at the last marker", "fontSize": 30, "alignment": "MiddleCenter",
             "color": [1, 1, 1, 1]}])]))
    return obj("VehicleRecovery", components=[{
        "type": "VehicleRecovery", "vehicles": [ref(v) for v in vehicles], "markers": [ref(m) for m in markers],
        "notice": ref("recoveryNotice")}])


def build_city(reserved=()):
    """The city's top-level objects: one root "City". `reserved` lists lots (i, j, a, b) left
    free of generated buildings, for a mode's own buildings or open space."""
    rng = random.Random(1234)
    ground = obj("Ground", position=(0, -0.5, 0), scale=(2 * GROUND_HALF, 1, 2 * GROUND_HALF),
                 components=[box(), {"type": "NavWalkable"}, renderer(MATERIALS["ground"])])
    return [obj("City", children=[ground, _roads(), _blocks(rng, set(reserved)), _harbour(), _edge()])]


def material_files():
    """Contents of the shared material files the city uses, by path under assets/."""
    colours = {
        "road": [0.2, 0.2, 0.22], "pavement": [0.62, 0.62, 0.6], "ground": [0.4, 0.45, 0.36],
        "grass": [0.3, 0.55, 0.28], "water": [0.15, 0.35, 0.6, 0.85], "concrete": [0.7, 0.7, 0.68],
        "wood": [0.5, 0.36, 0.22],
    }
    out = {MATERIALS[k]: {"name": "city_" + k, "color": c} for k, c in colours.items()}
    facades = [[0.66, 0.32, 0.24], [0.82, 0.74, 0.55], [0.45, 0.6, 0.72], [0.9, 0.9, 0.88], [0.42, 0.45, 0.5],
               [0.8, 0.6, 0.3]]
    for path, c in zip(FACADES, facades):
        out[path] = {"name": path.split("/")[-1][:-5], "color": c}
    out[TREE] = {"name": "city_tree", "color": [0.18, 0.45, 0.2]}
    return out
