"""Pictures of the vehicles for the shops, drawn from the same parts as their glTF models.

A small software renderer: the model's triangles seen three-quarters from the front and a
little above (an orthographic view), lit by a fixed sun with a sky fill, hidden faces culled,
a depth buffer per sample, four samples a pixel, and a soft shadow on the ground under the
vehicle; the background is left clear, so the shop's own panel shows round it. It uses only
Python's arithmetic, so the pictures come out the same on every machine.

    import thumbnails
    width, height, rows = thumbnails.picture(parts)   # rows of (r, g, b, a), top row first

A bike, narrow and long, is seen more from its side (`yaw`).
"""
import math

import models

WIDTH, HEIGHT = 288, 144   # the shops' picture frames are 480 x 240
SAMPLES = 2                # per pixel across and down
YAW, PITCH = 35.0, 22.0    # degrees: round from the front towards the vehicle's left, and down
SUN = (0.45, 0.8, 0.55)    # towards the light, engine axes


def _normalise(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def assemble(parts):
    """One list of triangles from (builder, offset, recolour) parts: `recolour` maps a part's
    own colour (an rgb tuple as the model writes it) to the one the picture shows."""
    triangles = []
    for builder, offset, recolour in parts:
        ox, oy, oz = offset
        for lists in builder._slots.values():
            for t in range(0, len(lists), 3):
                corners, normal, colour = [], [0.0, 0.0, 0.0], None
                for i in lists[t:t + 3]:
                    x, y, z = builder.positions[i]
                    corners.append((x + ox, y + oy, z + oz))
                    n = builder.normals[i]
                    normal = [normal[k] + n[k] for k in range(3)]
                    colour = tuple(builder.colours[i][:3])
                colour = recolour.get(colour, colour) if recolour else colour
                triangles.append((corners, _normalise(normal), colour))
    return triangles


def wheels(half_track, axles, y, radius, width):
    """Dark wheels with pale hubs, for the models whose wheels are their scene's own."""
    b = models.Builder()
    for z in axles:
        for x in (-half_track, half_track):
            b.cylinder_x((x, y, z), radius, width / 2, (0.07, 0.07, 0.08), (0.07, 0.07, 0.08), segments=14)
            side = 1 if x > 0 else -1
            b.cylinder_x((x + side * width / 2, y, z), radius * 0.55, 0.01, (0.7, 0.71, 0.74), (0.7, 0.71, 0.74),
                         segments=10)
    return b


def picture(parts, width=WIDTH, height=HEIGHT, yaw=YAW):
    triangles = assemble(parts)
    yaw, pitch = math.radians(yaw), math.radians(PITCH)
    # From the vehicle towards the eye; the view looks back along it.
    eye = (math.sin(yaw) * math.cos(pitch), math.sin(pitch), math.cos(yaw) * math.cos(pitch))
    forward = (-eye[0], -eye[1], -eye[2])
    right = _normalise(_cross((0.0, 1.0, 0.0), forward))  # left-handed axes
    up = _cross(forward, right)
    sun = _normalise(SUN)

    def view(p):
        return (_dot(p, right), _dot(p, up), _dot(p, forward))

    points = [view(c) for corners, _, _ in triangles for c in corners]
    lo_x, hi_x = min(p[0] for p in points), max(p[0] for p in points)
    lo_y, hi_y = min(p[1] for p in points), max(p[1] for p in points)
    # The ground under the vehicle: its footprint, for the shadow.
    ground = min(c[1] for corners, _, _ in triangles for c in corners)
    foot = [c for corners, _, _ in triangles for c in corners]
    fx0, fx1 = min(c[0] for c in foot), max(c[0] for c in foot)
    fz0, fz1 = min(c[2] for c in foot), max(c[2] for c in foot)
    shadow = [view((x, ground, z)) for x in (fx0 * 1.05, fx1 * 1.05) for z in (fz0, fz1)]
    lo_x, hi_x = min([lo_x] + [p[0] for p in shadow]), max([hi_x] + [p[0] for p in shadow])
    lo_y = min([lo_y] + [p[1] for p in shadow])

    sw, sh = width * SAMPLES, height * SAMPLES
    margin = 0.025
    scale = min(sw * (1 - 2 * margin) / (hi_x - lo_x), sh * (1 - 2 * margin) / (hi_y - lo_y))
    cx, cy = (lo_x + hi_x) / 2, (lo_y + hi_y) / 2

    def screen(v):
        return (sw / 2 + (v[0] - cx) * scale, sh / 2 - (v[1] - cy) * scale, v[2])

    depth = [[math.inf] * sw for _ in range(sh)]
    colour = [[None] * sw for _ in range(sh)]
    shade = [[0.0] * sw for _ in range(sh)]

    # The shadow: a soft ellipse on the ground, seen in the same view.
    gx = [screen(p) for p in shadow]
    ex0, ex1 = min(p[0] for p in gx), max(p[0] for p in gx)
    ey0, ey1 = min(p[1] for p in gx), max(p[1] for p in gx)
    ecx, ecy, erx, ery = (ex0 + ex1) / 2, (ey0 + ey1) / 2, (ex1 - ex0) / 2, (ey1 - ey0) / 2
    for y in range(max(0, int(ey0)), min(sh, int(ey1) + 1)):
        for x in range(max(0, int(ex0)), min(sw, int(ex1) + 1)):
            d = ((x + 0.5 - ecx) / erx) ** 2 + ((y + 0.5 - ecy) / ery) ** 2
            if d < 1.0:
                shade[y][x] = 0.45 * (1.0 - d) ** 0.7

    for corners, normal, rgb in triangles:
        if _dot(normal, eye) <= 0.0:
            continue  # faces away
        light = 0.42 + 0.5 * max(0.0, _dot(normal, sun)) + 0.12 * max(0.0, normal[1])
        lit = tuple(min(1.0, c * light) for c in rgb)
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = [screen(view(c)) for c in corners]
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            continue
        left, right_ = max(0, int(min(x0, x1, x2))), min(sw - 1, int(max(x0, x1, x2)) + 1)
        top, bottom = max(0, int(min(y0, y1, y2))), min(sh - 1, int(max(y0, y1, y2)) + 1)
        inv = 1.0 / area
        for y in range(top, bottom + 1):
            py = y + 0.5
            row_d, row_c = depth[y], colour[y]
            for x in range(left, right_ + 1):
                px = x + 0.5
                w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) * inv
                w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) * inv
                w2 = 1.0 - w0 - w1
                if w0 < 0.0 or w1 < 0.0 or w2 < 0.0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                if z < row_d[x]:
                    row_d[x] = z
                    row_c[x] = lit

    rows = []
    n = SAMPLES * SAMPLES
    for y in range(height):
        line = []
        for x in range(width):
            r = g = b = a = 0.0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    sy, sx = y * SAMPLES + j, x * SAMPLES + i
                    c = colour[sy][sx]
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1.0
                    else:
                        a += shade[sy][sx]  # black, as see-through as the shadow is light
            if a <= 0.0:
                line.append((0, 0, 0, 0))
                continue
            # Colour over coverage: the shadow's samples add coverage but no colour.
            line.append((round(255 * min(1.0, r / a)), round(255 * min(1.0, g / a)), round(255 * min(1.0, b / a)),
                         round(255 * min(1.0, a / n))))
        rows.append(line)
    return width, height, rows


def _inside(points, x, y):
    """Even-odd test of a point against a polygon."""
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def _covers(shape, x, y):
    kind = shape[0]
    if kind == "poly":
        return _inside(shape[1], x, y)
    d = (x - shape[1][0]) ** 2 + (y - shape[1][1]) ** 2
    if kind == "disc":
        return d <= shape[2] ** 2
    return shape[2] ** 2 <= d <= shape[3] ** 2  # ring


def emblem(shapes, size, clip=0.48):
    """A round badge `size` pixels square from shapes on a unit square (see kit.py), painted in
    order, the last on top, four samples a pixel; what no shape covers, and all outside the
    badge's circle of radius `clip`, is left clear."""
    rows = []
    n = SAMPLES * SAMPLES
    # Each shape's bounds, so a sample only tests the shapes that can hold it.
    boxes = []
    for shape in shapes:
        if shape[0] == "poly":
            xs, ys = [p[0] for p in shape[1]], [p[1] for p in shape[1]]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
        else:
            r = shape[-2]
            boxes.append((shape[1][0] - r, shape[1][1] - r, shape[1][0] + r, shape[1][1] + r))
    for py in range(size):
        line = []
        for px in range(size):
            r = g = b = a = 0.0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    x, y = (px + (i + 0.5) / SAMPLES) / size, (py + (j + 0.5) / SAMPLES) / size
                    if (x - 0.5) ** 2 + (y - 0.5) ** 2 > clip * clip:
                        continue
                    for k in range(len(shapes) - 1, -1, -1):
                        x0, y0, x1, y1 = boxes[k]
                        if x0 <= x <= x1 and y0 <= y <= y1 and _covers(shapes[k], x, y):
                            c = shapes[k][-1]
                            r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1.0
                            break
            if a <= 0.0:
                line.append((0, 0, 0, 0))
                continue
            line.append((round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a / n)))
        rows.append(line)
    return size, size, rows
