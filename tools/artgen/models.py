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
        self.positions, self.normals, self.colours, self.indices = [], [], [], []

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
                self.indices += [base, b, a] if sign > 0 else [base, a, b]

    def gltf(self, name):
        flip = lambda v: (-v[0], v[1], v[2])  # noqa: E731
        positions = [flip(p) for p in self.positions]
        normals = [flip(n) for n in self.normals]
        indices = []
        for t in range(0, len(self.indices), 3):
            a, b, c = self.indices[t:t + 3]
            indices += [a, c, b]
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
        iv = add(indices, "<I", 34963)
        lo = [min(p[i] for p in positions) for i in range(3)]
        hi = [max(p[i] for p in positions) for i in range(3)]
        doc = {
            "asset": {"version": "2.0", "generator": "cityfire tools/artgen"},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"name": name, "mesh": 0}],
            "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
                                                      "indices": 3, "mode": 4}]}],
            "accessors": [
                {"bufferView": pv, "componentType": 5126, "count": len(positions), "type": "VEC3", "min": lo, "max": hi},
                {"bufferView": nv, "componentType": 5126, "count": len(normals), "type": "VEC3"},
                {"bufferView": cv, "componentType": 5126, "count": len(colours), "type": "VEC4"},
                {"bufferView": iv, "componentType": 5125, "count": len(indices), "type": "SCALAR"},
            ],
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob),
                         "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        }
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
