#!/usr/bin/env python3
"""Writes the game's textures and the materials that use them into assets/, drawn by code.

    python3 tools/artgen/make_art.py           # write them
    python3 tools/artgen/make_art.py --check   # exit 1 if a written file is out of date

Pictures are plain RGBA PNGs made with zlib only, so the output is the same on every machine.
Building fronts are laid on in metres (the material's worldUv 2): one picture is one bay of one
floor, and its alpha says where the material's colour paints (wall) and where not (glass,
frames, sills), so one picture serves every wall colour of the city.
"""
import json
import math
import pathlib
import random
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import kit  # noqa: E402
import models  # noqa: E402
import thumbnails  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

BAY = 4.0     # metres of wall one picture spans across
FLOOR = 3.5   # and up


def png(width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def canvas(size, colour):
    return [[colour for _ in range(size)] for _ in range(size)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(y0, 0), min(y1, len(img))):
        for x in range(max(x0, 0), min(x1, len(img[0]))):
            img[y][x] = colour(x, y) if callable(colour) else colour


def wall(size, seed):
    """A painted wall with a little grain, so large fronts are not one flat tone."""
    rng = random.Random(seed)
    img = []
    for _ in range(size):
        row = []
        for _ in range(size):
            v = 226 + rng.randint(-9, 9)
            row.append((v, v, v, 255))
        img.append(row)
    return img


def glass(top, bottom, y0, y1):
    def shade(x, y):
        t = (y - y0) / max(y1 - y0 - 1, 1)
        c = [round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
        # A pale streak of sky reflected across the pane.
        if 0 <= (x + y - y0) % 40 < 5:
            c = [min(255, v + 28) for v in c]
        return (c[0], c[1], c[2], 0)
    return shade


def windows_front():
    """A bay of a brick or plaster house: one window with frame, cross bar and sill."""
    s = 128
    img = wall(s, 11)
    frame = (236, 234, 228, 0)
    rect(img, 30, 22, 98, 94, frame)
    rect(img, 35, 27, 93, 89, glass((92, 118, 146), (44, 58, 78), 27, 89))
    rect(img, 62, 27, 66, 89, frame)     # mullion
    rect(img, 35, 52, 93, 55, frame)     # transom
    rect(img, 26, 94, 102, 100, (196, 194, 188, 0))  # sill
    rect(img, 26, 100, 102, 102, (120, 118, 114, 0))  # its shadow
    return s, img


def office_front():
    """A bay of an office block: a band of glass over a band of wall."""
    s = 128
    img = wall(s, 12)
    rect(img, 0, 10, 128, 96, (70, 74, 80, 0))  # frame band
    rect(img, 0, 13, 128, 93, glass((120, 150, 180), (52, 70, 96), 13, 93))
    for x in (0, 62):
        rect(img, x, 13, x + 4, 93, (70, 74, 80, 0))
    return s, img


def shop_front():
    """A bay of a shop's ground floor, one floor high: the sign band and the awning's stripes
    take the material's colour (alpha 255), the window, its frame and the stall riser keep
    theirs."""
    s = 128
    img = canvas(s, (240, 240, 236, 255))  # the sign band
    rect(img, 8, 6, 120, 16, (250, 250, 245, 0))  # its lettering strip
    for k in range(8):  # the awning's stripes
        rect(img, k * 16, 22, k * 16 + 8, 38, (245, 245, 240, 0))
        rect(img, k * 16 + 8, 22, k * 16 + 16, 38, (232, 232, 226, 255))
    rect(img, 0, 38, 128, 41, (60, 60, 60, 0))  # the awning's shadow
    frame = (48, 52, 58, 0)
    rect(img, 0, 41, 128, 120, frame)
    rect(img, 6, 46, 84, 112, glass((150, 170, 180), (70, 84, 96), 46, 112))
    # Goods on the shelves behind the glass.
    rng = random.Random(41)
    for y in (70, 92):
        rect(img, 8, y, 82, y + 3, (120, 100, 80, 0))
        x = 10
        while x < 78:
            w = rng.randint(4, 9)
            c = (rng.randint(90, 230), rng.randint(60, 200), rng.randint(50, 190), 0)
            rect(img, x, y - rng.randint(6, 14), x + w, y, c)
            x += w + rng.randint(1, 4)
    rect(img, 92, 46, 122, 120, (84, 60, 42, 0))  # the door
    rect(img, 96, 52, 118, 90, glass((140, 160, 170), (70, 84, 96), 52, 90))
    rect(img, 112, 94, 116, 98, (210, 190, 120, 0))  # its handle
    rect(img, 0, 112, 90, 128, (90, 88, 84, 0))  # the stall riser
    rect(img, 84, 41, 92, 128, frame)
    return s, img


def water():
    """The harbour's water in plan, 16 m square: ripples of lighter and darker blue."""
    s = 128
    rng = random.Random(51)
    img = []
    for y in range(s):
        row = []
        for x in range(s):
            v = math.sin((x + 0.6 * y) * 2 * math.pi / 32) + 0.6 * math.sin((y - 0.3 * x) * 2 * math.pi / 21)
            g = rng.randint(-3, 3)
            row.append((max(0, min(255, round(70 + 14 * v + g))), max(0, min(255, round(130 + 18 * v + g))),
                        max(0, min(255, round(180 + 16 * v + g))), 255))
        img.append(row)
    return s, img


def quay_stone():
    """Dressed stone blocks of the quay's face, 4 m across and one 3.5 m floor up."""
    s = 128
    rng = random.Random(61)
    img = canvas(s, (0, 0, 0, 255))
    rows = 5
    for r in range(rows):
        y0, y1 = r * s // rows, (r + 1) * s // rows
        shift = 0 if r % 2 == 0 else 16
        for k in range(-1, 4):
            x0 = k * 32 + shift
            g = rng.randint(-14, 14)
            rect(img, x0, y0, x0 + 32, y1, (150 + g, 146 + g, 138 + g, 255))
            rect(img, x0, y0, x0 + 32, y0 + 2, (96, 94, 90, 255))
            rect(img, x0, y0, x0 + 2, y1, (96, 94, 90, 255))
    return s, img


# Roads: one picture spans a street from one junction's centre to the next (PITCH metres) and
# the road's width across; RoadX runs along x, RoadZ along z (the picture turned).
PITCH = 70.0
ROAD_WIDTH = 10.0
ALONG, ACROSS = 512, 64


def road_marks(a, c, rng):
    """Colour at `a` metres along the street from a junction's centre, `c` metres across."""
    grain = rng.randint(-5, 5)
    asphalt = (56 + grain, 57 + grain, 62 + grain, 255)
    paint = (228, 228, 220, 255)
    end = min(a, PITCH - a)  # metres from the nearer junction's centre
    if end < ROAD_WIDTH / 2:
        return asphalt  # the junction itself
    if 5.8 <= end <= 8.6 and 0.8 <= c <= ROAD_WIDTH - 0.8:
        return paint if int((c - 0.8) / 0.6) % 2 == 0 else asphalt  # a zebra crossing
    if end >= 9.6:
        if abs(c - ROAD_WIDTH / 2) <= 0.1 and (a - 9.6) % 6.0 < 3.0:
            return paint  # the dashed centre line
        if 0.35 <= c <= 0.5 or ROAD_WIDTH - 0.5 <= c <= ROAD_WIDTH - 0.35:
            return paint  # the edge lines
    return asphalt


def road(turned):
    rng = random.Random(21)
    img = [[None] * ACROSS for _ in range(ALONG)] if turned else [[None] * ALONG for _ in range(ACROSS)]
    for i in range(ALONG):
        for j in range(ACROSS):
            colour = road_marks((i + 0.5) * PITCH / ALONG, (j + 0.5) * ROAD_WIDTH / ACROSS, rng)
            # Rows run top to bottom, and the bottom row is the picture's v = 0.
            if turned:
                img[ALONG - 1 - i][j] = colour
            else:
                img[ACROSS - 1 - j][i] = colour
    return img


def pavement():
    """A city block's pavement in plan, one street pitch square from street centre to street
    centre: kerb stones along the block's edges (5 m from the streets' centres) and paving
    slabs inside."""
    size = 512
    rng = random.Random(31)
    metre = size / PITCH
    img = []
    for row in range(size):
        line = []
        for col in range(size):
            x, z = (col + 0.5) / metre, (size - row - 0.5) / metre
            edge = min(abs(x - ROAD_WIDTH / 2), abs(x - (PITCH - ROAD_WIDTH / 2)),
                       abs(z - ROAD_WIDTH / 2), abs(z - (PITCH - ROAD_WIDTH / 2)))
            inside = ROAD_WIDTH / 2 <= x <= PITCH - ROAD_WIDTH / 2 and ROAD_WIDTH / 2 <= z <= PITCH - ROAD_WIDTH / 2
            g = rng.randint(-4, 4)
            if inside and edge < 0.4:
                c = (205 + g, 204 + g, 198 + g)  # kerb stone
            elif inside and edge < 0.55:
                c = (120, 120, 116)  # the kerb's joint with the paving
            elif (x % 1.5) < 0.14 or (z % 1.5) < 0.14:
                c = (138 + g, 137 + g, 132 + g)  # joints between slabs
            else:
                c = (160 + g, 159 + g, 153 + g)
            line.append(c + (255,))
        img.append(line)
    return size, img


# Fire: a flame atlas of FLAME_TILES x FLAME_TILES frames (left to right, top to bottom), each a
# tongue of flame swaying a little further on than the one before; the particles step through
# them and tint them. Yellow at the root, orange at the edges; alpha is the flame's shape.
FLAME_TILES = 4
FLAME_TILE = 64


def value_noise(seed, cells):
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(x, y):  # x, y in 0..1
        gx, gy = x * cells, y * cells
        i, j = min(int(gx), cells - 1), min(int(gy), cells - 1)
        fx, fy = gx - i, gy - j
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = grid[j][i] + (grid[j][i + 1] - grid[j][i]) * fx
        bottom = grid[j + 1][i] + (grid[j + 1][i + 1] - grid[j + 1][i]) * fx
        return top + (bottom - top) * fy
    return at


def flame_frame(frame, frames):
    phase = 2 * math.pi * frame / frames
    noise = value_noise(40 + frame, 6)
    n = FLAME_TILE
    img = []
    for row in range(n):
        line = []
        v = 1.0 - (row + 0.5) / n  # 0 at the root, 1 at the tip
        for col in range(n):
            u = (col + 0.5) / n * 2 - 1
            sway = 0.22 * v * math.sin(phase + v * 4.0)
            half = 0.62 * (1 - v) ** 0.75 * min(1.0, 0.35 + v * 3.0)
            d = abs(u - sway) / max(half, 1e-3)
            shape = max(0.0, 1 - d * d) * (1 - v) ** 0.35
            lick = 0.65 + 0.7 * noise((u + 1) / 2, (v + frame / frames) * 0.5)
            a = max(0.0, min(1.0, shape * lick * 1.25 - 0.05))
            heat = max(0.0, min(1.0, (1 - d) * (1 - v) * 1.6))
            # Yellow at the hottest, never white: a flame drawn over a pale wall keeps its hue.
            r, g, b = 255, round(130 + 95 * heat), round(40 + 100 * heat * heat)
            line.append((r, g, b, round(255 * a)))
        img.append(line)
    return img


def flame_atlas():
    size = FLAME_TILES * FLAME_TILE
    img = [[(0, 0, 0, 0)] * size for _ in range(size)]
    frames = FLAME_TILES * FLAME_TILES
    for f in range(frames):
        tile = flame_frame(f, frames)
        ox, oy = (f % FLAME_TILES) * FLAME_TILE, (f // FLAME_TILES) * FLAME_TILE
        for y, line in enumerate(tile):
            img[oy + y][ox:ox + FLAME_TILE] = line
    return size, img


def smoke_puff():
    """A lumpy soft puff: white, so the particles' colour sets the smoke's shade."""
    n = 64
    noise = value_noise(77, 5)
    img = []
    for row in range(n):
        line = []
        for col in range(n):
            x, y = (col + 0.5) / n * 2 - 1, (row + 0.5) / n * 2 - 1
            r = math.hypot(x, y) / (0.75 + 0.25 * noise((col + 0.5) / n, (row + 0.5) / n))
            a = max(0.0, 1 - r * r) ** 1.5
            shade = round(215 + 40 * noise((row + 0.5) / n, (col + 0.5) / n))
            line.append((shade, shade, shade, round(255 * a)))
        img.append(line)
    return n, img


TEXTURES = {"textures/facade_windows.png": windows_front, "textures/facade_office.png": office_front,
            "textures/pavement.png": pavement, "textures/flame_atlas.png": flame_atlas,
            "textures/smoke_puff.png": smoke_puff, "textures/shop_front.png": shop_front,
            "textures/water.png": water, "textures/quay_stone.png": quay_stone}
ROADS = {"textures/road_x.png": False, "textures/road_z.png": True}

FACADES = {  # material file: (wall colour, picture)
    "materials/city_brick.json": ([0.66, 0.32, 0.24], "textures/facade_windows.png"),
    "materials/city_sand.json": ([0.82, 0.74, 0.55], "textures/facade_windows.png"),
    "materials/city_glass.json": ([0.45, 0.6, 0.72], "textures/facade_office.png"),
    "materials/city_white.json": ([0.9, 0.9, 0.88], "textures/facade_windows.png"),
    "materials/city_slate.json": ([0.42, 0.45, 0.5], "textures/facade_office.png"),
    "materials/city_ochre.json": ([0.8, 0.6, 0.3], "textures/facade_windows.png"),
    "materials/city_station.json": ([0.72, 0.14, 0.1], "textures/facade_windows.png"),  # the fire station
}


SHOPS = {"red": [0.78, 0.16, 0.12], "green": [0.15, 0.5, 0.28], "blue": [0.16, 0.3, 0.62],
         "yellow": [0.92, 0.7, 0.15]}
ROOFS = {"tile": [0.66, 0.3, 0.2], "slate": [0.33, 0.36, 0.42]}

MODELS = {"models/fire_engine.gltf": models.fire_engine, "models/chief_car.gltf": models.chief_car}


# ---- the shops' pictures of their vehicles ------------------------------------------------
# Each shop's four entries, in the order of its list, painted as the entry's colour swatch was:
# the fire engines, the bikes, the tanks, the switch run's cars and the checkpoint run's lorries.
FIRE_PAINTS = [models.RED, (0.95, 0.72, 0.1), (0.9, 0.35, 0.1), (0.55, 0.75, 0.18)]
BIKE_PAINTS = [(0.85, 0.1, 0.1), (0.95, 0.75, 0.1), (0.9, 0.35, 0.1), (0.6, 0.8, 0.2)]
TANK_PAINTS = [(0.3, 0.4, 0.22), (0.36, 0.42, 0.26), (0.28, 0.32, 0.24), (0.42, 0.38, 0.26)]
CAR_PAINTS = [(0.85, 0.1, 0.1), (0.95, 0.75, 0.1), (0.9, 0.35, 0.1), (0.6, 0.8, 0.2)]


def _darker(c, k=0.65):
    return tuple(round(v * k, 4) for v in c)


def fire_engine_picture(paint):
    recolour = {models.RED: paint, models.DARK_RED: _darker(paint)}
    return [(models.fire_engine(), (0, 0, 0), recolour),
            (thumbnails.wheels(1.13, (2.4, -2.3), -0.5, 0.45, 0.3), (0, 0, 0), None)]


def bike_picture(paint):
    white = models.WHITE
    wheel = models.bike_wheel()
    return [(models.bike_frame(), (0, 0, 0), {white: paint}),
            (models.bike_rider(), (0, 0.55, -0.15), {white: (0.12, 0.16, 0.3)}),
            (wheel, (0, -0.45, 0.7), {models.RIM: paint}), (wheel, (0, -0.45, -0.7), {models.RIM: paint})]


def tank_picture(paint):
    recolour = {models.OLIVE: paint, models.OLIVE_DARK: _darker(paint, 0.75)}
    return [(models.tank_hull(), (0, 0, 0), recolour), (models.tank_turret(), (0, 0, 0), recolour)]


def car_picture(shape, paint):
    body = {"car_hatchback": models.hatchback, "car_saloon": models.saloon, "car_van": models.van}[shape]()
    return [(body, (0, 0, 0), {models.WHITE: paint}),
            (thumbnails.wheels(0.95, (1.45, -1.45), 0.4, 0.4, 0.3), (0, 0, 0), None)]


def sports_car_picture(paint):
    return [(models.chief_car(), (0, 0, 0), {models.PAINT: paint}),
            (thumbnails.wheels(0.85, (1.3, -1.3), -0.5, 0.36, 0.26), (0, 0, 0), None)]


def lorry_picture(paint):
    return [(models.oil_tanker(), (0, 0, 0), {(0.75, 0.1, 0.1): paint}),
            (thumbnails.wheels(1.25, (3.75, -1.0, -3.5), 0.5, 0.5, 0.4), (0, 0, 0), None)]


def shop_pictures():
    """sprite path -> the parts it shows."""
    out = {}
    for k, paint in enumerate(FIRE_PAINTS):
        out["sprites/vehicles/fire_engine_%d.png" % k] = fire_engine_picture(paint)
    for k, paint in enumerate(BIKE_PAINTS):
        out["sprites/vehicles/bike_%d.png" % k] = bike_picture(paint)
    for k, paint in enumerate(TANK_PAINTS):
        out["sprites/vehicles/tank_%d.png" % k] = tank_picture(paint)
    for k, (paint, shape) in enumerate(zip(CAR_PAINTS, ("car_hatchback", "car_saloon", "car_van", None))):
        out["sprites/vehicles/car_%d.png" % k] = car_picture(shape, paint) if shape else sports_car_picture(paint)
    for k, paint in enumerate(CAR_PAINTS):
        out["sprites/vehicles/lorry_%d.png" % k] = lorry_picture(paint)
    return out


# The second shop's pictures: the fire missions' nozzle kits, drawn like the vehicles, and the
# tank runs' emblems, drawn at three fifths of their frames in the shop like the vehicles.
KIT_SIZE = (150, 175)
EMBLEM_SIZE = 160


def item_pictures():
    """sprite path -> (width, height, rows)."""
    out = {}
    for name, make in kit.EXTINGUISHERS:
        out["sprites/items/%s.png" % name] = thumbnails.picture([(make(), (0, 0, 0), None)], *KIT_SIZE, yaw=55)
    for name, make in kit.RUN_EMBLEMS:
        out["sprites/items/run_%s.png" % name] = thumbnails.emblem(make(), EMBLEM_SIZE)
    return out


def outputs():
    for path, parts in shop_pictures().items():
        w, h, rows = thumbnails.picture(parts, yaw=62 if "/bike_" in path else thumbnails.YAW)
        yield ASSETS / path, png(w, h, rows)
    for path, (w, h, rows) in item_pictures().items():
        yield ASSETS / path, png(w, h, rows)
    for path, make in MODELS.items():
        yield ASSETS / path, make().gltf(pathlib.Path(path).stem)
    for name, builder in list(models.people().items()) + list(models.vehicles().items()) + \
            list(models.props().items()):
        yield ASSETS / ("models/%s.gltf" % name), builder.gltf(name)
    # Models carry their own colours; one shared white material lets copies of a model share a draw.
    yield ASSETS / "materials/model.json", (json.dumps({"name": "model", "color": [1, 1, 1]}) + "\n").encode()
    # A wreck is its vehicle's model burnt dark.
    yield ASSETS / "materials/wreck.json", (json.dumps({"name": "wreck", "color": [0.22, 0.2, 0.18]}) + "\n").encode()
    for path, make in TEXTURES.items():
        size, img = make()
        yield ASSETS / path, png(size, size, img)
    for path, turned in ROADS.items():
        img = road(turned)
        yield ASSETS / path, png(len(img[0]), len(img), img)
    # The picture's junction edge sits on the junctions: street k is at -245 + 70 k, and its
    # centre line halfway across.
    for axis, path, picture in (("x", "materials/city_road_x.json", "textures/road_x.png"),
                                ("z", "materials/city_road_z.json", "textures/road_z.png")):
        along, across = 1 / PITCH, 1 / ROAD_WIDTH
        scale = [along, across] if axis == "x" else [across, along]
        offset = [0.5, 0.0] if axis == "x" else [0.0, 0.5]
        material = {"name": "city_road_" + axis, "color": [1, 1, 1], "mainTexture": picture,
                    "mainTextureScale": [round(v, 6) for v in scale], "mainTextureOffset": offset, "worldUv": 1}
        yield ASSETS / path, (json.dumps(material) + "\n").encode()
    material = {"name": "city_pavement_block", "color": [1, 1, 1], "mainTexture": "textures/pavement.png",
                "mainTextureScale": [round(1 / PITCH, 6), round(1 / PITCH, 6)], "mainTextureOffset": [0.5, 0.5],
                "worldUv": 1}
    yield ASSETS / "materials/city_pavement_block.json", (json.dumps(material) + "\n").encode()
    # Shop fronts in a few awning colours, the harbour's water and the quay's stone.
    for key, colour in SHOPS.items():
        material = {"name": "city_shop_" + key, "color": colour, "mainTexture": "textures/shop_front.png",
                    "mainTextureScale": [round(1 / BAY, 5), round(1 / FLOOR, 5)], "worldUv": 2}
        yield ASSETS / ("materials/city_shop_%s.json" % key), (json.dumps(material) + "\n").encode()
    material = {"name": "city_water_waves", "color": [0.8, 0.9, 1.0, 0.88], "mainTexture": "textures/water.png",
                "mainTextureScale": [0.0625, 0.0625], "worldUv": 1}
    yield ASSETS / "materials/city_water_waves.json", (json.dumps(material) + "\n").encode()
    material = {"name": "city_quay_stone", "color": [1, 1, 1], "mainTexture": "textures/quay_stone.png",
                "mainTextureScale": [round(1 / BAY, 5), round(1 / FLOOR, 5)], "worldUv": 2}
    yield ASSETS / "materials/city_quay_stone.json", (json.dumps(material) + "\n").encode()
    for key, colour in ROOFS.items():
        yield ASSETS / ("materials/roof_%s.json" % key), (json.dumps({"name": "roof_" + key, "color": colour}) + "\n").encode()
    yield ASSETS / "materials/city_door.json", (json.dumps({"name": "city_door", "color": [0.3, 0.2, 0.13]}) + "\n").encode()
    yield ROOT / "tools/artgen/gallery.json", (json.dumps(gallery(), indent=1) + "\n").encode()
    for path, (colour, picture) in FACADES.items():
        material = {"name": path.split("/")[-1][:-5], "color": colour, "mainTexture": picture,
                    "mainTextureScale": [round(1 / BAY, 5), round(1 / FLOOR, 5)], "worldUv": 2}
        yield ASSETS / path, (json.dumps(material) + "\n").encode()


def gallery():
    """A scene of the generated models side by side, for the README's picture of them
    (tools/screenshots.sh shoots it); not part of the game."""
    objects = []

    def put(name, model, position, yaw=0, material="materials/model.json", scale=1.0):
        objects.append({"name": name, "position": list(position), "rotation": [0, yaw, 0], "scale": [scale] * 3,
                        "components": [{"type": "MeshRenderer", "mesh": "cube", "model": "models/%s.gltf" % model,
                                        "materials": [material]}]})
    put("FireEngine", "fire_engine", (-7, 1.12, 8), 35)
    put("ChiefCar", "chief_car", (-1.5, 0.8, 6), 20)
    put("Boat", "boat_red", (4, 1.2, 12), -60)
    put("Bus", "bus", (-14, 0, 14), 30)
    put("OilTanker", "oil_tanker", (13, 0, 8), -30)
    put("Saloon", "car_saloon", (-5, 0, -4), 30, {"color": [0.85, 0.2, 0.2]})
    put("Van", "car_van", (0, 0, -6), 10, {"color": [0.2, 0.45, 0.85]})
    put("Hatchback", "car_hatchback", (5, 0, -4), -20, {"color": [0.9, 0.8, 0.2]})
    put("TankHull", "tank_hull", (11, 0, -2), -40)
    put("TankTurret", "tank_turret", (11, 0, -2), -10)
    put("Tree", "tree", (-13, 0, -1))
    put("Lamp", "lamp_post", (-9, 0, -11), 180)
    put("Hydrant", "hydrant", (-7, 0, -12), 0, scale=1.6)
    def part(name, model, position, materials="materials/model.json"):
        return {"name": name, "position": list(position), "components": [
            {"type": "MeshRenderer", "mesh": "cube", "model": "models/%s.gltf" % model,
             "materials": materials if isinstance(materials, list) else [materials]}]}
    orange = {"color": [0.9, 0.45, 0.05]}
    objects.append({"name": "Bike", "position": [7, 0.8, -11], "rotation": [0, -70, 0], "children": [
        part("Body", "bike_frame", (0, 0, 0), orange),
        part("Rider", "bike_rider", (0, 0.55, -0.15), {"color": [0.1, 0.2, 0.7]}),
        part("WheelFront", "bike_wheel", (0, -0.45, 0.7), ["materials/model.json", {"color": [1, 1, 1]}, orange]),
        part("WheelRear", "bike_wheel", (0, -0.45, -0.7), ["materials/model.json", {"color": [1, 1, 1]}, orange])]})
    put("RoofUnit", "roof_unit", (2.5, 0, -13))
    put("Bollard", "bollard", (-1, 0, -14))
    for k, (body, x) in enumerate((("pedestrian_body_a", -5), ("pedestrian_body_b", -4), ("pedestrian_body_c", -3),
                                   ("firefighter_body", -1.5), ("firefighter_body_white", -0.5))):
        outfit = body.split("_")[-1] if body.startswith("pedestrian") else None
        arm = "pedestrian_arm_" + outfit if outfit else "firefighter_arm"
        leg = "pedestrian_leg_" + outfit if outfit else "firefighter_leg"
        swing = 20 if k % 2 else -20
        objects.append({"name": "Person%d" % k, "position": [x, 0.9, -13], "rotation": [0, 200, 0], "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "cube", "model": "models/%s.gltf" % body,
                                              "materials": ["materials/model.json"]}]}] + [
            {"name": n, "position": p, "rotation": [a, 0, 0], "components": [
                {"type": "MeshRenderer", "mesh": "cube", "model": "models/%s.gltf" % m, "materials": ["materials/model.json"]}]}
            for n, m, p, a in (("ArmL", arm, [-0.265, 0.46, 0], swing), ("ArmR", arm, [0.265, 0.46, 0], -swing),
                               ("LegL", leg, [-0.1, -0.07, 0], -swing), ("LegR", leg, [0.1, -0.07, 0], swing))]})
    objects.append({"name": "Ground", "position": [0, -0.5, 0], "scale": [90, 1, 90], "components": [
        {"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/city_pavement.json"]}]})
    objects.append({"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]})
    objects.append({"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -28], "rotation": [17, 0, 0],
                    "components": [{"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor",
                                    "backgroundColor": [0.6, 0.75, 0.9]}]})
    return {"name": "model_gallery", "objects": objects}


def main(argv):
    check = "--check" in argv
    stale = []
    for path, data in outputs():
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.relative_to(ROOT))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print("wrote", path.relative_to(ROOT), f"({len(data) // 1024} KB)")
    for p in stale:
        print(f"{p} is out of date: run python3 tools/artgen/make_art.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
