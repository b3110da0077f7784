"""Low-poly models built from boxes and cylinders with a colour per part, written as glTF 2.0
(one mesh of coloured vertices, the buffer inside the file).

Parts are given in the engine's own axes (left-handed: +x right, +y up, +z forward); glTF is
right-handed with the same up and forward, so x is turned round on the way out and the
triangles wound the other way.
"""
import base64
import json
import math
import struct


class Builder:
    def __init__(self):
        self.positions, self.normals, self.colours = [], [], []
        self._slots = {0: []}
        self.indices = self._slots[0]

    def slot(self, k):
        """Parts added from here on go under the renderer's material slot `k` (0 the main
        mesh): the game paints a slot on its own, as the bikes' rims."""
        self.indices = self._slots.setdefault(k, [])

    def _quad(self, corners, normal, colour):
        base = len(self.positions)
        for c in corners:
            self.positions.append(c)
            self.normals.append(normal)
            self.colours.append(colour)
        self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]

    def box(self, lo, hi, colour, faces="xXyYzZ"):
        """An axis-aligned box from corner `lo` to `hi`; `faces` leaves out sides never seen
        (x/X the -x/+x sides, and so on)."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        c = tuple(colour) + ((1.0,) if len(colour) == 3 else ())
        # Each side counter-clockwise about its outward normal (engine axes).
        sides = {
            "X": ([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)], (1, 0, 0)),
            "x": ([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], (-1, 0, 0)),
            "Y": ([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], (0, 1, 0)),
            "y": ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0)),
            "Z": ([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 0, 1)),
            "z": ([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], (0, 0, -1)),
        }
        for key in faces:
            corners, normal = sides[key]
            self._quad(corners, normal, c)

    def cylinder_x(self, centre, radius, half_width, side_colour, end_colour, segments=12):
        """A drum lying along x (hose reels, wheels)."""
        cx, cy, cz = centre
        ring = [(cy + radius * math.cos(2 * math.pi * i / segments), cz + radius * math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        sc = tuple(side_colour) + (1.0,)
        ec = tuple(end_colour) + (1.0,)
        for i in range(segments):
            (ya, za), (yb, zb) = ring[i], ring[(i + 1) % segments]
            mid = 2 * math.pi * (i + 0.5) / segments
            n = (0.0, math.cos(mid), math.sin(mid))
            self._quad([(cx - half_width, ya, za), (cx - half_width, yb, zb), (cx + half_width, yb, zb),
                        (cx + half_width, ya, za)], n, sc)
        for sign in (1, -1):
            x = cx + sign * half_width
            base = len(self.positions)
            self.positions.append((x, cy, cz))
            self.normals.append((float(sign), 0.0, 0.0))
            self.colours.append(ec)
            for (y, z) in ring:
                self.positions.append((x, y, z))
                self.normals.append((float(sign), 0.0, 0.0))
                self.colours.append(ec)
            for i in range(segments):
                a, b = base + 1 + i, base + 1 + (i + 1) % segments
                self.indices += [base, a, b] if sign > 0 else [base, b, a]

    def turn(self, start, degrees, pivot, axis="x"):
        """Turns every vertex added since `start` by `degrees` about `axis` through `pivot`:
        call with len(b.positions) taken before adding the parts to lean."""
        a = math.radians(degrees)
        c, s = math.cos(a), math.sin(a)
        px, py, pz = pivot

        def rot(v, origin):
            x, y, z = (v[0] - origin[0], v[1] - origin[1], v[2] - origin[2])
            if axis == "x":
                y, z = y * c - z * s, y * s + z * c
            elif axis == "y":
                z, x = z * c - x * s, z * s + x * c
            else:
                x, y = x * c - y * s, x * s + y * c
            return (x + origin[0], y + origin[1], z + origin[2])
        for i in range(start, len(self.positions)):
            self.positions[i] = rot(self.positions[i], (px, py, pz))
            self.normals[i] = rot(self.normals[i], (0.0, 0.0, 0.0))

    def cylinder_z(self, centre, radius, half_length, side_colour, end_colour, segments=12):
        """A drum lying along z (a tanker's cistern, a gun barrel)."""
        start = len(self.positions)
        self.cylinder_x((0.0, 0.0, 0.0), radius, half_length, side_colour, end_colour, segments)
        self.turn(start, -90, (0.0, 0.0, 0.0), axis="y")
        for i in range(start, len(self.positions)):
            x, y, z = self.positions[i]
            self.positions[i] = (x + centre[0], y + centre[1], z + centre[2])

    def gltf(self, name):
        flip = lambda v: (-v[0], v[1], v[2])  # noqa: E731
        positions = [flip(p) for p in self.positions]
        normals = [flip(n) for n in self.normals]
        def wound(tris):
            out = []
            for t in range(0, len(tris), 3):
                a, b, c = tris[t:t + 3]
                out += [a, c, b]
            return out
        slots = sorted(k for k, tris in self._slots.items() if tris)
        blob = bytearray()
        views = []

        def add(values, fmt, target):
            start = len(blob)
            for v in values:
                blob.extend(struct.pack(fmt, *v) if isinstance(v, tuple) else struct.pack(fmt, v))
            while len(blob) % 4:
                blob.append(0)
            views.append({"buffer": 0, "byteOffset": start, "byteLength": len(blob) - start, "target": target})
            return len(views) - 1

        r = lambda v: tuple(round(float(x), 5) for x in v)  # noqa: E731
        positions = [r(p) for p in positions]
        normals = [r(n) for n in normals]
        colours = [r(c) for c in self.colours]
        pv = add(positions, "<3f", 34962)
        nv = add(normals, "<3f", 34962)
        cv = add(colours, "<4f", 34962)
        index_views = {k: add(wound(self._slots[k]), "<I", 34963) for k in slots}
        lo = [min(p[i] for p in positions) for i in range(3)]
        hi = [max(p[i] for p in positions) for i in range(3)]
        primitives, materials = [], []
        for n, k in enumerate(slots):
            primitive = {"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2}, "indices": 3 + n, "mode": 4}
            if k:  # the game draws these with the renderer's k-th material
                primitive["material"] = len(materials)
                materials.append({"name": "slot%d" % k, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}})
            primitives.append(primitive)
        doc = {
            "asset": {"version": "2.0", "generator": "cityfire tools/artgen"},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"name": name, "mesh": 0}],
            "meshes": [{"name": name, "primitives": primitives}],
            "accessors": [
                {"bufferView": pv, "componentType": 5126, "count": len(positions), "type": "VEC3", "min": lo, "max": hi},
                {"bufferView": nv, "componentType": 5126, "count": len(normals), "type": "VEC3"},
                {"bufferView": cv, "componentType": 5126, "count": len(colours), "type": "VEC4"},
            ] + [{"bufferView": index_views[k], "componentType": 5125, "count": len(self._slots[k]), "type": "SCALAR"}
                 for k in slots],
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob),
                         "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        }
        if materials:
            doc["materials"] = materials
        return (json.dumps(doc, separators=(",", ":")) + "\n").encode()


RED = (0.78, 0.07, 0.05)
DARK_RED = (0.5, 0.04, 0.03)
SILVER = (0.74, 0.75, 0.78)
STEEL = (0.55, 0.56, 0.6)
CHASSIS = (0.13, 0.13, 0.14)
GLASS = (0.1, 0.14, 0.2)
WHITE = (0.95, 0.95, 0.9)
LAMP = (1.0, 0.95, 0.72)
TAIL = (0.85, 0.05, 0.05)
HOSE = (0.85, 0.55, 0.12)


def fire_engine():
    """The fire engine, in the axes of its prefab's root: the wheels (their own objects) sit at
    y -0.5, x +-1.05, z 2.4 and -2.3; the beacons on the cab roof at y 1.85, z 2.8."""
    b = Builder()
    b.box((-1.1, -0.62, -3.75), (1.1, -0.3, 3.75), CHASSIS, faces="xXyzZ")
    # Pump body with its lockers, and the cab.
    b.box((-1.2, -0.3, -3.6), (1.2, 1.1, 1.95), RED)
    for side in (-1, 1):
        x0, x1 = (1.2, 1.225) if side > 0 else (-1.225, -1.2)
        for z0, z1 in ((-3.45, -2.05), (-1.95, -0.35), (-0.25, 1.8)):
            b.box((x0, -0.12, z0), (x1, 0.95, z1), SILVER, faces="xX" + "yYzZ")
            for k in range(1, 6):  # the shutters' slats
                y = -0.12 + k * 1.07 / 6
                b.box((x0 - 0.004 * side, y - 0.012, z0), (x1 + 0.004 * side, y + 0.012, z1), STEEL, faces="xX")
    b.box((-1.2, -0.3, 1.95), (1.2, 1.7, 3.65), RED)
    b.box((-1.21, 0.12, -3.61), (1.21, 0.26, 3.66), WHITE, faces="xXzZ")  # the stripe round it
    # Cab glass: windscreen and side windows.
    b.box((-1.05, 0.78, 3.65), (1.05, 1.52, 3.68), GLASS, faces="Z")
    for x0, x1 in ((1.2, 1.215), (-1.215, -1.2)):
        b.box((x0, 0.8, 2.2), (x1, 1.5, 3.45), GLASS, faces="xX")
    b.box((-1.18, 1.7, 2.05), (1.18, 1.76, 3.55), DARK_RED, faces="xXYzZ")  # roof cap
    # Front: bumper, grille, lamps.
    b.box((-1.24, -0.55, 3.65), (1.24, -0.25, 3.85), SILVER)
    b.box((-0.7, -0.2, 3.65), (0.7, 0.55, 3.68), STEEL, faces="Z")
    for x in (-0.92, 0.92):
        b.box((x - 0.17, -0.05, 3.65), (x + 0.17, 0.2, 3.7), LAMP, faces="xXyYZ")
    # Rear: pump panel, tail lamps, hose reels.
    b.box((-1.05, -0.2, -3.63), (1.05, 0.95, -3.6), STEEL, faces="z")
    for x in (-1.05, 1.05):
        b.box((x - 0.12, -0.25, -3.66), (x + 0.12, -0.05, -3.6), TAIL, faces="xXyYz")
    for x in (-0.5, 0.5):
        b.cylinder_x((x, 0.45, -3.95), 0.32, 0.22, HOSE, STEEL)
    b.box((-0.9, 0.1, -3.95), (0.9, 0.16, -3.6), STEEL)  # the reels' axle bar
    # The ladder on its supports along the roof.
    for z in (-2.9, 1.2):
        b.box((-0.5, 1.1, z - 0.1), (0.5, 1.22, z + 0.1), STEEL)
    for x in (-0.46, 0.38):
        b.box((x, 1.22, -4.0), (x + 0.08, 1.34, 2.3), SILVER)
    z = -3.85
    while z < 2.2:
        b.box((-0.38, 1.25, z), (0.38, 1.31, z + 0.06), SILVER, faces="yYzZ")
        z += 0.4
    return b


PAINT = (0.93, 0.93, 0.92)


def chief_car():
    """The chief's car, in the axes of its prefab's root: wheels at y -0.5, x +-0.8, z +-1.3."""
    b = Builder()
    b.box((-0.93, -0.55, -2.2), (0.93, -0.3, 2.2), CHASSIS, faces="xXyzZ")
    b.box((-0.95, -0.3, -2.2), (0.95, 0.42, 2.2), PAINT)  # the body
    b.box((-0.96, -0.05, -2.21), (0.96, 0.12, 2.21), TAIL, faces="xXzZ")  # red band
    b.box((-0.94, 0.42, 1.0), (0.94, 0.5, 2.15), PAINT, faces="xXYzZ")  # bonnet
    # The cabin: roof over glass, pillars at the corners.
    b.box((-0.82, 0.5, -1.35), (0.82, 1.0, 0.85), GLASS, faces="xXzZ")
    b.box((-0.84, 1.0, -1.4), (0.84, 1.06, 0.9), PAINT)
    for x0, x1 in ((-0.84, -0.76), (0.76, 0.84)):
        for z0, z1 in ((0.8, 0.9), (-1.4, -1.3)):
            b.box((x0, 0.5, z0), (x1, 1.0, z1), PAINT, faces="xXzZ")
    b.box((-0.95, 0.42, -2.15), (0.95, 0.5, -1.35), PAINT, faces="xXYzZ")  # boot lid
    b.box((-0.98, -0.5, 2.2), (0.98, -0.25, 2.32), SILVER)  # bumpers
    b.box((-0.98, -0.5, -2.32), (0.98, -0.25, -2.2), SILVER)
    for x in (-0.68, 0.68):
        b.box((x - 0.16, 0.15, 2.2), (x + 0.16, 0.32, 2.24), LAMP, faces="xXyYZ")
        b.box((x - 0.16, 0.15, -2.24), (x + 0.16, 0.32, -2.2), TAIL, faces="xXyYz")
    return b  # the beacon on the roof is the prefab's own


# People stand 1.8 m tall about their prefab's root, which sits halfway up (0.9 m above the
# ground): the body (hips, torso, neck and head in one) hangs on the root, and each arm and leg
# is its own part with its joint at the part's origin, so the animator swings them about x.
SKIN = (0.87, 0.68, 0.52)
BOOT = (0.09, 0.08, 0.08)
HAIR = (0.2, 0.13, 0.08)
EYE = (0.08, 0.08, 0.1)
HIP_Y, SHOULDER_Y = -0.07, 0.46
HIP_X, SHOULDER_X = 0.1, 0.265


def _head(b, skin, hair):
    b.box((-0.045, 0.5, -0.05), (0.045, 0.56, 0.05), skin, faces="xXzZ")  # neck
    b.box((-0.11, 0.56, -0.115), (0.11, 0.82, 0.115), skin)
    for x in (-0.05, 0.05):
        b.box((x - 0.022, 0.69, 0.115), (x + 0.022, 0.72, 0.12), EYE, faces="xXyYZ")
    if hair is not None:
        b.box((-0.12, 0.76, -0.125), (0.12, 0.85, 0.12), hair)
        b.box((-0.12, 0.6, -0.125), (0.12, 0.76, -0.09), hair, faces="xXyz")


def person_body(coat, trousers, skin=SKIN, hair=HAIR, helmet=None, stripe=None):
    b = Builder()
    b.box((-0.17, HIP_Y - 0.06, -0.1), (0.17, 0.06, 0.1), trousers)  # hips
    b.box((-0.2, 0.04, -0.12), (0.2, 0.52, 0.12), coat)  # torso
    if stripe is not None:  # the reflective bands round a firefighter's coat
        for y in (0.12, 0.34):
            b.box((-0.205, y, -0.125), (0.205, y + 0.045, 0.125), stripe, faces="xXzZ")
    _head(b, skin, None if helmet else hair)
    if helmet is not None:
        b.box((-0.135, 0.77, -0.14), (0.135, 0.9, 0.14), helmet)
        b.box((-0.16, 0.76, -0.2), (0.16, 0.79, 0.17), helmet)  # the brim, longer at the back
        b.box((-0.025, 0.8, 0.14), (0.025, 0.86, 0.145), (0.9, 0.85, 0.6), faces="Z")  # badge
    return b


def person_arm(sleeve, skin=SKIN, cuff=None):
    b = Builder()
    b.box((-0.06, -0.5, -0.06), (0.06, 0.04, 0.06), sleeve)
    if cuff is not None:
        b.box((-0.063, -0.42, -0.063), (0.063, -0.38, 0.063), cuff, faces="xXzZ")
    b.box((-0.045, -0.6, -0.045), (0.045, -0.5, 0.045), skin, faces="xXyzZ")  # hand
    return b


def person_leg(trousers, shoe=BOOT, stripe=None):
    b = Builder()
    b.box((-0.075, -0.72, -0.08), (0.075, 0.04, 0.08), trousers, faces="xXyzZ")
    if stripe is not None:
        b.box((-0.078, -0.5, -0.083), (0.078, -0.46, 0.083), stripe, faces="xXzZ")
    b.box((-0.08, -0.83, -0.09), (0.08, -0.72, 0.15), shoe)
    return b


FIRE_COAT = (0.17, 0.21, 0.34)
FIRE_STRIPE = (0.95, 0.85, 0.15)
FIRE_HELMET = (0.97, 0.8, 0.1)

# Pedestrians in a few outfits: (shirt, trousers, hair, skin).
OUTFITS = {
    "a": ((0.2, 0.42, 0.72), (0.2, 0.22, 0.3), HAIR, SKIN),
    "b": ((0.78, 0.3, 0.28), (0.35, 0.3, 0.24), (0.1, 0.08, 0.07), (0.62, 0.45, 0.33)),
    "c": ((0.35, 0.6, 0.35), (0.55, 0.52, 0.46), (0.75, 0.6, 0.3), (0.93, 0.76, 0.63)),
}


def people():
    """Every person part by file name under models/."""
    out = {
        "firefighter_body": person_body(FIRE_COAT, FIRE_COAT, helmet=FIRE_HELMET, stripe=FIRE_STRIPE),
        # The other crews' helmets: the chief's white, the third's red.
        "firefighter_body_white": person_body(FIRE_COAT, FIRE_COAT, helmet=WHITE, stripe=FIRE_STRIPE),
        "firefighter_body_red": person_body(FIRE_COAT, FIRE_COAT, helmet=RED, stripe=FIRE_STRIPE),
        "firefighter_arm": person_arm(FIRE_COAT, cuff=FIRE_STRIPE),
        "firefighter_leg": person_leg(FIRE_COAT, stripe=FIRE_STRIPE),
    }
    for key, (shirt, trousers, hair, skin) in OUTFITS.items():
        out["pedestrian_body_" + key] = person_body(shirt, trousers, skin=skin, hair=hair)
        out["pedestrian_arm_" + key] = person_arm(shirt, skin=skin)
        out["pedestrian_leg_" + key] = person_leg(trousers, shoe=(0.25, 0.2, 0.16))
    return out


# ---- the tank run's traffic, in metres (the scene shows them at a fifth of that) ------------
# Bodies are painted white so the run's random paint tints them; the rest keeps its colour
# under a tint, being dark. Each stands on y 0, facing +z; the tires are the scene's own.
BUMPER = (0.2, 0.2, 0.22)


def _lamps(b, half_width, z_front, z_back, y, inset=0.45):
    for x in (-half_width + inset, half_width - inset):
        b.box((x - 0.22, y, z_front), (x + 0.22, y + 0.18, z_front + 0.04), LAMP, faces="xXyYZ")
        b.box((x - 0.22, y, z_back - 0.04), (x + 0.22, y + 0.18, z_back), TAIL, faces="xXyYz")


def saloon():
    b = Builder()
    b.box((-1.0, 0.3, -2.25), (1.0, 0.95, 2.25), WHITE)
    b.box((-0.85, 0.95, -1.2), (0.85, 1.45, 0.7), GLASS, faces="xXzZ")
    b.box((-0.87, 1.45, -1.25), (0.87, 1.55, 0.75), WHITE)
    b.box((-1.02, 0.28, 2.25), (1.02, 0.55, 2.4), BUMPER)
    b.box((-1.02, 0.28, -2.4), (1.02, 0.55, -2.25), BUMPER)
    _lamps(b, 1.0, 2.25, -2.25, 0.65)
    return b


def hatchback():
    b = Builder()
    b.box((-0.95, 0.3, -1.9), (0.95, 1.0, 2.0), WHITE)
    b.box((-0.82, 1.0, -1.85), (0.82, 1.55, 0.8), GLASS, faces="xXzZ")
    b.box((-0.84, 1.55, -1.9), (0.84, 1.65, 0.85), WHITE)
    b.box((-0.97, 0.28, 2.0), (0.97, 0.52, 2.12), BUMPER)
    b.box((-0.97, 0.28, -2.02), (0.97, 0.52, -1.9), BUMPER)
    _lamps(b, 0.95, 2.0, -1.9, 0.7)
    return b


def van():
    b = Builder()
    b.box((-1.0, 0.3, -2.3), (1.0, 2.0, 1.2), WHITE)  # the load box
    b.box((-1.0, 0.3, 1.2), (1.0, 1.1, 2.3), WHITE)   # the bonnet
    start = len(b.positions)
    b.box((-0.9, 1.1, 1.0), (0.9, 1.85, 1.25), GLASS, faces="Z")  # the windscreen, leaned back
    b.turn(start, -25, (0.0, 1.1, 1.2))
    for x0, x1 in ((1.0, 1.01), (-1.01, -1.0)):
        b.box((x0, 1.15, 0.3), (x1, 1.8, 1.15), GLASS, faces="xX")
    b.box((-1.02, 0.28, 2.3), (1.02, 0.55, 2.42), BUMPER)
    b.box((-1.02, 0.28, -2.42), (1.02, 0.55, -2.3), BUMPER)
    _lamps(b, 1.0, 2.3, -2.3, 0.7)
    return b


BUS_YELLOW = (0.95, 0.72, 0.1)


def bus():
    b = Builder()
    b.box((-1.35, 0.35, -5.0), (1.35, 3.3, 5.0), BUS_YELLOW)
    b.box((-1.36, 0.35, -5.01), (1.36, 0.75, 5.01), (0.25, 0.25, 0.27), faces="xXzZ")  # the skirt
    # A band of windows down each side, split by pillars, and the windscreen.
    for x0, x1 in ((1.35, 1.37), (-1.37, -1.35)):
        b.box((x0, 1.75, -4.6), (x1, 2.85, 4.2), GLASS, faces="xX")
        for z in (-3.4, -2.0, -0.6, 0.8, 2.2, 3.4):
            b.box((x0 - 0.005, 1.75, z), (x1 + 0.005, 2.85, z + 0.18), BUS_YELLOW, faces="xX")
    b.box((-1.2, 1.3, 5.0), (1.2, 3.0, 5.02), GLASS, faces="Z")
    b.box((-1.2, 1.9, -5.02), (1.2, 2.9, -5.0), GLASS, faces="z")
    b.box((1.35, 0.75, 3.2), (1.37, 2.85, 4.2), (0.3, 0.35, 0.4), faces="X")  # the door
    b.box((-1.1, 3.05, 4.95), (1.1, 3.25, 5.03), (0.15, 0.15, 0.15), faces="Z")  # the route board
    b.box((-0.6, 3.3, -2.0), (0.6, 3.55, 0.5), (0.75, 0.75, 0.75))  # roof unit
    b.box((-1.37, 0.3, 5.0), (1.37, 0.6, 5.15), BUMPER)
    _lamps(b, 1.35, 5.02, -5.02, 0.95)
    return b


def oil_tanker():
    b = Builder()
    cab = (0.75, 0.1, 0.1)
    b.box((-1.35, 0.35, 2.6), (1.35, 2.9, 5.0), cab)
    b.box((-1.2, 1.7, 5.0), (1.2, 2.6, 5.02), GLASS, faces="Z")
    for x0, x1 in ((1.35, 1.37), (-1.37, -1.35)):
        b.box((x0, 1.7, 3.6), (x1, 2.6, 4.7), GLASS, faces="xX")
    b.box((-1.0, 0.3, -5.0), (1.0, 0.75, 2.6), CHASSIS)  # the frame under the cistern
    b.cylinder_z((0.0, 1.75, -1.25), 1.25, 3.65, SILVER, STEEL, segments=14)
    for z in (-4.0, -1.25, 1.5):  # bands round it
        b.cylinder_z((0.0, 1.75, z), 1.28, 0.08, STEEL, STEEL, segments=14)
    b.box((-0.45, 2.95, -2.2), (0.45, 3.1, -0.3), STEEL)  # the walkway on top
    b.box((-1.28, 1.55, -4.9), (1.28, 1.95, -4.85), (0.95, 0.55, 0.1), faces="z")  # hazard board
    b.box((-1.37, 0.3, 5.0), (1.37, 0.6, 5.15), BUMPER)
    _lamps(b, 1.35, 5.02, -5.02, 0.9)
    return b


OLIVE = (0.3, 0.38, 0.2)
OLIVE_DARK = (0.22, 0.28, 0.15)
TRACK = (0.12, 0.12, 0.12)


def tank_hull():
    """The player's tank: hull and tracks, in metres (the scene shows it at a fifth)."""
    b = Builder()
    b.box((-0.95, 0.45, -2.4), (0.95, 1.25, 2.4), OLIVE)
    start = len(b.positions)
    b.box((-0.95, 0.45, 2.4), (0.95, 1.25, 2.9), OLIVE)  # the sloped glacis
    b.turn(start, -35, (0.0, 1.25, 2.4))
    for side in (-1, 1):
        x0, x1 = (0.95, 1.3) if side > 0 else (-1.3, -0.95)
        b.box((x0, 0.0, -2.6), (x1, 0.8, 2.6), TRACK)
        b.box((x0 - 0.03, 0.82, -2.65), (x1 + 0.03, 0.9, 2.65), OLIVE_DARK)  # the fender
        for k in range(5):
            b.cylinder_x((x1 + 0.01 if side > 0 else x0 - 0.01, 0.38, -2.0 + k), 0.3, 0.02, (0.3, 0.3, 0.28),
                         (0.3, 0.3, 0.28), segments=10)
    b.box((-0.5, 1.25, -2.3), (0.5, 1.35, -1.6), OLIVE_DARK)  # the engine deck
    return b


def tank_turret():
    b = Builder()
    b.box((-0.75, 1.25, -1.35), (0.75, 1.95, 0.9), OLIVE_DARK)
    b.box((-0.5, 1.95, -0.9), (0.1, 2.1, -0.2), OLIVE)  # the hatch
    b.box((-0.25, 1.35, 0.9), (0.25, 1.8, 1.15), OLIVE)  # the gun's mantlet
    b.cylinder_z((0.0, 1.58, 2.4), 0.09, 1.3, OLIVE_DARK, (0.05, 0.05, 0.05), segments=8)
    return b


# ---- bikes (the bike run), in the bike's own axes ------------------------------------------
TYRE = (0.06, 0.06, 0.06)
RIM = (0.95, 0.95, 0.95)  # white: the rim takes its colour from the wheel's third material


def bike_frame():
    """Fairing, tank and seat in white (the run paints the whole to the rider's colour), with
    the dark engine, forks and bars; in the bike's axes (wheels at y -0.45, z +-0.7)."""
    b = Builder()
    dark = (0.13, 0.13, 0.14)
    b.box((-0.12, -0.4, -0.35), (0.12, -0.05, 0.35), dark)  # the engine
    b.box((-0.16, -0.05, -0.1), (0.16, 0.2, 0.45), WHITE)   # the tank
    b.box((-0.13, 0.02, -0.7), (0.13, 0.14, -0.1), (0.1, 0.1, 0.1))  # the seat
    b.box((-0.12, -0.15, -0.85), (0.12, 0.08, -0.55), WHITE)  # the tail
    start = len(b.positions)
    b.box((-0.18, -0.15, 0.45), (0.18, 0.35, 0.62), WHITE)   # the front fairing
    b.box((-0.14, 0.35, 0.47), (0.14, 0.5, 0.6), GLASS)   # its screen
    b.turn(start, -20, (0.0, -0.15, 0.5))
    for x in (-0.09, 0.09):  # the forks
        start = len(b.positions)
        b.box((x - 0.02, -0.45, 0.68), (x + 0.02, 0.25, 0.72), SILVER)
        b.turn(start, -20, (0.0, -0.45, 0.7))
    b.box((-0.32, 0.32, 0.48), (0.32, 0.35, 0.52), dark)  # the bars
    b.box((-0.03, -0.42, -0.72), (0.03, -0.32, 0.0), SILVER)  # the swing arm
    b.box((0.08, -0.3, -0.75), (0.14, -0.2, -0.2), SILVER)  # the exhaust
    b.box((-0.06, 0.05, 0.615), (0.06, 0.12, 0.625), LAMP, faces="Z")
    return b


def bike_wheel():
    """A wheel lying along x about its hub: tyre, rim and a cross of spokes. The renderer's
    material slots are the tyre (the whole), the spokes and the rim, as the run paints them:
    the rim is its own part under slot 2 (white, so it shows the paint), the spokes stay dark."""
    b = Builder()
    b.cylinder_x((0, 0, 0), 0.35, 0.05, TYRE, TYRE, segments=14)
    b.box((-0.06, -0.22, -0.02), (0.06, 0.22, 0.02), (0.2, 0.2, 0.2), faces="xX")
    b.box((-0.06, -0.02, -0.22), (0.06, 0.02, 0.22), (0.2, 0.2, 0.2), faces="xX")
    b.slot(2)
    b.cylinder_x((0, 0, 0), 0.24, 0.055, RIM, RIM, segments=12)
    return b


def bike_rider():
    """A rider astride, in white leathers (painted to the rider's colour) and a dark visor, about
    the rider's own origin, which sits 0.55 above the bike's and 0.15 behind."""
    b = Builder()
    suit = WHITE
    # Thighs forward along the tank, shins down to the pegs.
    for x in (-0.13, 0.13):
        b.box((x - 0.07, -0.55, -0.2), (x + 0.07, -0.4, 0.3), suit)
        b.box((x - 0.065, -0.85, 0.18), (x + 0.065, -0.45, 0.32), suit)
        b.box((x - 0.07, -0.9, 0.15), (x + 0.07, -0.82, 0.4), BOOT)
    start = len(b.positions)
    b.box((-0.2, -0.5, -0.15), (0.2, 0.05, 0.1), suit)  # the torso, leaning on the bars
    b.turn(start, 30, (0.0, -0.5, -0.05))
    # The arms reach from the shoulders forward and down to the bars.
    for x in (-0.24, 0.24):
        start = len(b.positions)
        b.box((x - 0.05, -0.3, 0.175), (x + 0.05, 0.02, 0.275), suit)
        b.box((x - 0.045, -0.36, 0.18), (x + 0.045, -0.3, 0.27), (0.1, 0.1, 0.1))  # glove
        b.turn(start, -50, (x, -0.024, 0.225))
    b.box((-0.13, -0.02, 0.14), (0.13, 0.26, 0.42), (0.95, 0.95, 0.95))  # the helmet
    b.box((-0.11, 0.05, 0.42), (0.11, 0.17, 0.43), GLASS, faces="Z")   # its visor
    return b


def vehicles():
    return {"car_saloon": saloon(), "car_hatchback": hatchback(), "car_van": van(), "bus": bus(),
            "oil_tanker": oil_tanker(), "tank_hull": tank_hull(), "tank_turret": tank_turret(),
            "bike_frame": bike_frame(), "bike_wheel": bike_wheel(), "bike_rider": bike_rider()}


# ---- the city's props and roofs, in metres, standing on y 0 ---------------------------------

def _ring(b, y, radius, segments, phase=0.0):
    return [(radius * math.cos(2 * math.pi * (i + phase) / segments), y,
             radius * math.sin(2 * math.pi * (i + phase) / segments)) for i in range(segments)]


def frustum_y(b, centre, r_bottom, r_top, height, side, cap=None, segments=8):
    """An upright drum or cone (r_top 0) on `centre`, with a lid unless it is a cone."""
    cx, cy, cz = centre
    lo = [(x + cx, cy, z + cz) for x, _, z in _ring(b, 0, r_bottom, segments)]
    hi = [(x + cx, cy + height, z + cz) for x, _, z in _ring(b, 0, max(r_top, 1e-4), segments)]
    c = tuple(side) + (1.0,)
    slope = (r_bottom - r_top) / height
    for i in range(segments):
        j = (i + 1) % segments
        mid = 2 * math.pi * (i + 0.5) / segments
        n = (math.cos(mid), slope, math.sin(mid))
        length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
        n = tuple(v / length for v in n)
        # Counter-clockwise seen from outside, in the engine's (left-handed) axes.
        b._quad([lo[j], lo[i], hi[i], hi[j]], n, c)
    if cap is not None and r_top > 0:
        cc = tuple(cap) + (1.0,)
        base = len(b.positions)
        b.positions.append((cx, cy + height, cz))
        b.normals.append((0.0, 1.0, 0.0))
        b.colours.append(cc)
        for p in hi:
            b.positions.append(p)
            b.normals.append((0.0, 1.0, 0.0))
            b.colours.append(cc)
        for i in range(segments):
            b.indices += [base, base + 1 + (i + 1) % segments, base + 1 + i]


BARK = (0.36, 0.25, 0.16)
LEAVES = (0.2, 0.46, 0.2)
LEAVES_DARK = (0.14, 0.36, 0.16)


def tree():
    """A street or park tree, 5.5 m: a trunk under two tiers of leaves. Few faces: the city
    stands hundreds of them."""
    b = Builder()
    b.box((-0.13, 0, -0.13), (0.13, 2.2, 0.13), BARK, faces="xXzZ")
    frustum_y(b, (0, 1.8, 0), 1.45, 1.75, 1.5, LEAVES_DARK, LEAVES, segments=7)
    frustum_y(b, (0, 3.3, 0), 1.6, 0.0, 2.2, LEAVES, segments=7)
    return b


def lamp_post():
    """A street lamp 5.5 m tall whose arm reaches over the road along +z."""
    b = Builder()
    pole = (0.24, 0.26, 0.28)
    b.box((-0.12, 0, -0.12), (0.12, 0.5, 0.12), pole, faces="xXYzZ")
    b.box((-0.06, 0.5, -0.06), (0.06, 5.4, 0.06), pole, faces="xXzZ")
    b.box((-0.05, 5.3, 0.06), (0.05, 5.4, 1.2), pole, faces="xXYy")
    b.box((-0.16, 5.15, 1.15), (0.16, 5.35, 1.75), pole, faces="xXYzZ")
    b.box((-0.13, 5.12, 1.2), (0.13, 5.15, 1.7), LAMP, faces="y")
    return b


def hydrant():
    b = Builder()
    red = (0.82, 0.1, 0.08)
    frustum_y(b, (0, 0, 0), 0.17, 0.17, 0.08, red, red, segments=6)
    frustum_y(b, (0, 0.08, 0), 0.12, 0.12, 0.55, red, None, segments=6)
    frustum_y(b, (0, 0.63, 0), 0.14, 0.0, 0.14, red, segments=6)
    b.cylinder_x((0, 0.45, 0), 0.05, 0.2, SILVER, SILVER, segments=6)
    b.cylinder_z((0, 0.45, 0.1), 0.06, 0.1, SILVER, SILVER, segments=6)
    return b


def roof_unit():
    """An air conditioning unit for a flat roof: a grey box with a fan on top."""
    b = Builder()
    b.box((-0.9, 0, -0.6), (0.9, 1.0, 0.6), (0.72, 0.73, 0.74), faces="xXYzZ")
    frustum_y(b, (-0.4, 1.0, 0), 0.32, 0.32, 0.04, (0.2, 0.2, 0.22), (0.25, 0.25, 0.27), segments=6)
    frustum_y(b, (0.4, 1.0, 0), 0.32, 0.32, 0.04, (0.2, 0.2, 0.22), (0.25, 0.25, 0.27), segments=6)
    for z in (-0.35, -0.15, 0.05, 0.25):
        b.box((0.9, 0.15, z), (0.91, 0.85, z + 0.1), (0.5, 0.5, 0.52), faces="X")
    return b


def roof_pitched():
    """A pitched roof a metre square and a metre high, its ridge along x; scaled to a house.
    Light grey, so a tile or slate material tints it."""
    b = Builder()
    tile = (0.95, 0.95, 0.95, 1.0)
    gable = (0.8, 0.8, 0.8, 1.0)
    eave = 0.5
    n = 1 / math.sqrt(2)
    # The two slopes, each counter-clockwise seen from outside.
    b._quad([(-0.5, 0, -eave), (-0.5, 1, 0), (0.5, 1, 0), (0.5, 0, -eave)], (0.0, n, -n), tile)
    b._quad([(0.5, 0, eave), (0.5, 1, 0), (-0.5, 1, 0), (-0.5, 0, eave)], (0.0, n, n), tile)
    for x, nx in ((0.5, 1.0), (-0.5, -1.0)):
        base = len(b.positions)
        for p in ((x, 0, -eave), (x, 0, eave), (x, 1, 0)):
            b.positions.append(p)
            b.normals.append((nx, 0.0, 0.0))
            b.colours.append(gable)
        b.indices += [base, base + 2, base + 1] if nx > 0 else [base, base + 1, base + 2]
    return b


def fender():
    """A tyre hung on the quay's face as a fender, lying along x."""
    b = Builder()
    b.cylinder_x((0, 0, 0), 0.45, 0.18, (0.08, 0.08, 0.08), (0.12, 0.12, 0.12), segments=10)
    return b


def bollard():
    b = Builder()
    iron = (0.15, 0.16, 0.18)
    frustum_y(b, (0, 0, 0), 0.2, 0.16, 0.6, iron, iron, segments=8)
    frustum_y(b, (0, 0.6, 0), 0.26, 0.26, 0.1, iron, iron, segments=8)
    return b


def parapet():
    """The low wall round a flat roof, for a roof a metre square (scaled to the building: the
    wall's thickness goes with it, some 0.3 m on the city's buildings)."""
    b = Builder()
    t, h = 0.014, 1.0
    b.box((-0.5, 0, 0.5 - t), (0.5, h, 0.5), CONCRETE_GREY, faces="YzZ")
    b.box((-0.5, 0, -0.5), (0.5, h, -0.5 + t), CONCRETE_GREY, faces="YzZ")
    b.box((0.5 - t, 0, -0.5 + t), (0.5, h, 0.5 - t), CONCRETE_GREY, faces="xXY")
    b.box((-0.5, 0, -0.5 + t), (-0.5 + t, h, 0.5 - t), CONCRETE_GREY, faces="xXY")
    return b


CONCRETE_GREY = (0.7, 0.7, 0.68)


def boat(hull_colour):
    """A harbour boat, 6 m wide and 16 long, about its waterline's middle (y 0 at the water,
    which lies 0.8 below the boat's origin in the scene)."""
    b = Builder()
    hull = hull_colour
    b.box((-3.0, -1.2, -8.0), (3.0, 0.9, 5.0), hull, faces="xXYzZ")
    start = len(b.positions)
    # The bow: a square turned to a point ahead.
    b.box((-2.12, -1.2, -2.12), (2.12, 0.9, 2.12), hull, faces="xXYzZ")
    b.turn(start, 45, (0.0, 0.0, 0.0), axis="y")
    for i in range(start, len(b.positions)):
        x, y, z = b.positions[i]
        b.positions[i] = (x * 0.7, y, z + 5.0)
    b.box((-3.02, 0.55, -8.02), (3.02, 0.9, 5.0), WHITE, faces="xXz")  # the rail stripe
    b.box((-2.0, 0.9, -6.5), (2.0, 3.2, -1.0), WHITE)  # the wheelhouse
    for x0, x1 in ((2.0, 2.02), (-2.02, -2.0)):
        b.box((x0, 2.1, -6.0), (x1, 2.8, -1.5), GLASS, faces="xX")
    b.box((-1.8, 2.1, -1.0), (1.8, 2.8, -0.98), GLASS, faces="Z")
    b.box((-2.2, 3.2, -6.8), (2.2, 3.35, -0.8), (0.75, 0.75, 0.75))  # its roof
    b.box((-0.12, 3.35, -4.2), (0.12, 6.5, -3.96), (0.8, 0.8, 0.8), faces="xXYzZ")  # the mast
    b.box((-0.9, 3.35, -6.2), (-0.3, 4.3, -5.5), (0.15, 0.15, 0.15))  # the funnel
    return b


def props():
    return {"boat_blue": boat((0.12, 0.22, 0.42)), "boat_red": boat((0.62, 0.12, 0.1)),
            "boat_green": boat((0.12, 0.38, 0.25)), "parapet": parapet(), "tree": tree(), "lamp_post": lamp_post(), "hydrant": hydrant(), "roof_unit": roof_unit(),
            "roof_pitched": roof_pitched(), "fender": fender(), "bollard": bollard()}
