"""The second shop's items: the fire missions' nozzle kits as small models for the shop's
picture renderer, and the tank runs' emblems as flat shapes.

    kit.EXTINGUISHERS  # [(name, builder)] in the order of the extinguisher shop's list
    kit.RUN_EMBLEMS    # [(name, shapes)] in the order of the tank runs, for thumbnails.emblem
"""
import math

import models

STEEL = (0.7, 0.72, 0.76)
BLACK = (0.1, 0.1, 0.11)
RUBBER = (0.16, 0.16, 0.18)
BRASS = (0.85, 0.66, 0.25)


def rod(b, p0, p1, radius, colour, segments=8):
    """A drum from `p0` to `p1` (a spout, a hose's length, a handle)."""
    dx, dy, dz = (p1[i] - p0[i] for i in range(3))
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    start = len(b.positions)
    b.cylinder_z((0.0, 0.0, 0.0), radius, length / 2, colour, colour, segments)
    b.turn(start, -math.degrees(math.asin(dy / length)), (0.0, 0.0, 0.0), axis="x")
    b.turn(start, math.degrees(math.atan2(dx, dz)), (0.0, 0.0, 0.0), axis="y")
    mid = tuple((p0[i] + p1[i]) / 2 for i in range(3))
    for i in range(start, len(b.positions)):
        x, y, z = b.positions[i]
        b.positions[i] = (x + mid[0], y + mid[1], z + mid[2])


def horn(b, mouth, throat, r_mouth, r_throat, colour, segments=12):
    """A cone lying along z, wide end at `mouth`, narrow end `throat` behind it."""
    start = len(b.positions)
    models.frustum_y(b, (0.0, 0.0, 0.0), r_throat, r_mouth, mouth[2] - throat[2], colour, colour, segments)
    b.turn(start, 90, (0.0, 0.0, 0.0), axis="x")
    for i in range(start, len(b.positions)):
        x, y, z = b.positions[i]
        b.positions[i] = (x + throat[0], y + throat[1], z + throat[2])


def hose(b, points, radius, colour):
    for p0, p1 in zip(points, points[1:]):
        rod(b, p0, p1, radius, colour, segments=6)


def water_can():
    """A galvanised watering can in blue: round body, a long spout with a rose, a bow handle."""
    blue, dark = (0.2, 0.45, 0.85), (0.13, 0.3, 0.6)
    b = models.Builder()
    models.frustum_y(b, (0, 0, 0), 0.5, 0.44, 0.9, blue, dark, segments=16)
    models.frustum_y(b, (0, 0.9, -0.05), 0.2, 0.16, 0.08, dark, STEEL, segments=10)
    rod(b, (0, 0.15, 0.35), (0, 1.05, 1.05), 0.06, blue)
    horn(b, (0, 1.12, 1.22), (0, 1.05, 1.05), 0.15, 0.07, STEEL)
    rod(b, (0, 0.95, -0.3), (0, 1.25, -0.05), 0.045, dark)
    rod(b, (0, 1.25, -0.05), (0, 1.25, 0.2), 0.045, dark)
    rod(b, (0, 1.25, 0.2), (0, 0.9, 0.32), 0.045, dark)
    return b


def foam_pump():
    """A red foam tank with a white band, a brass pump head with its handle, and a black hose
    coming down round the tank to a nozzle on the ground."""
    red, dark = (0.85, 0.14, 0.12), (0.55, 0.08, 0.07)
    b = models.Builder()
    models.frustum_y(b, (0, 0, 0), 0.36, 0.36, 0.5, red, red, segments=14)
    models.frustum_y(b, (0, 0.5, 0), 0.365, 0.365, 0.14, (0.95, 0.95, 0.93), (0.95, 0.95, 0.93), segments=14)
    models.frustum_y(b, (0, 0.64, 0), 0.36, 0.3, 0.6, red, dark, segments=14)
    models.frustum_y(b, (0, 1.24, 0), 0.12, 0.1, 0.14, BRASS, BRASS, segments=10)
    rod(b, (0, 1.38, 0), (0, 1.62, 0), 0.035, STEEL)
    rod(b, (-0.3, 1.64, 0), (0.3, 1.64, 0), 0.05, BLACK)
    hose(b, [(0.08, 1.3, 0.1), (0.3, 1.3, 0.38), (0.48, 0.9, 0.5), (0.5, 0.3, 0.55), (0.35, 0.07, 0.8),
             (0.1, 0.07, 1.0)], 0.045, BLACK)
    rod(b, (0.1, 0.07, 1.0), (-0.05, 0.07, 1.22), 0.06, BRASS)
    return b


def powder_blaster():
    """A yellow powder drum carried like a gun: a grip under it, a wide dark muzzle in front
    and a small gas bottle on its back."""
    yellow, dark = (0.95, 0.72, 0.1), (0.66, 0.48, 0.06)
    b = models.Builder()
    b.cylinder_z((0, 0.75, 0), 0.34, 0.5, yellow, dark, segments=14)
    b.box((-0.36, 0.6, -0.2), (0.36, 0.9, 0.2), dark, faces="xXY")
    horn(b, (0, 0.75, 1.0), (0, 0.75, 0.5), 0.3, 0.16, RUBBER)
    b.box((-0.08, 0.05, 0.08), (0.08, 0.45, 0.26), RUBBER)
    b.box((-0.07, 0.3, 0.3), (0.07, 0.4, 0.5), RUBBER)
    rod(b, (0, 1.2, -0.4), (0, 1.2, 0.3), 0.12, STEEL)
    rod(b, (0, 1.2, 0.3), (0, 1.2, 0.4), 0.05, BRASS)
    return b


def co2_cannon():
    """A steel CO2 barrel on a wheeled carriage, its black snow horn pointing ahead."""
    steel, dark = (0.42, 0.47, 0.55), (0.28, 0.31, 0.37)
    b = models.Builder()
    b.box((-0.32, 0.3, -0.8), (0.32, 0.4, 0.4), dark)
    start = len(b.positions)
    b.cylinder_z((0, 0.7, -0.1), 0.3, 0.8, steel, (0.85, 0.85, 0.88), segments=14)
    b.turn(start, -12, (0, 0.7, -0.1), axis="x")
    models.frustum_y(b, (0, 0.62, -0.1), 0.305, 0.305, 0.12, (0.95, 0.95, 0.93), (0.95, 0.95, 0.93),
                     segments=14)
    horn(b, (0, 0.95, 1.35), (0, 0.86, 0.72), 0.32, 0.1, BLACK)
    for x in (-0.42, 0.42):
        b.cylinder_x((x, 0.34, -0.2), 0.34, 0.07, RUBBER, RUBBER, segments=14)
        b.cylinder_x((x + (0.08 if x > 0 else -0.08), 0.34, -0.2), 0.16, 0.01, BRASS, BRASS, segments=10)
    b.box((-0.05, 0.0, -1.2), (0.05, 0.08, -0.8), dark)
    return b


EXTINGUISHERS = [("water_can", water_can), ("foam_pump", foam_pump), ("powder_blaster", powder_blaster),
                 ("co2_cannon", co2_cannon)]


# ---- the tank runs' emblems -----------------------------------------------------------------
# Shapes on a unit square (x right, y down, 0..1), painted in order: ("poly", points, colour),
# ("disc", centre, radius, colour) and ("ring", centre, r_in, r_out, colour).
OLIVE = (0.36, 0.44, 0.24)
OLIVE_DARK = (0.22, 0.28, 0.15)
SAND = (0.86, 0.8, 0.6)
WHITE = (0.96, 0.96, 0.92)


def _round_plate(colour, rim):
    return [("disc", (0.5, 0.5), 0.48, rim), ("disc", (0.5, 0.5), 0.43, colour)]


def endless_road():
    """A road running away to the horizon under a sky, its centre dashes shrinking with
    distance, and an infinity sign over it."""
    shapes = _round_plate((0.55, 0.75, 0.9), OLIVE_DARK)
    shapes.append(("poly", [(0.07, 0.58), (0.93, 0.58), (0.93, 0.95), (0.07, 0.95)], OLIVE))
    shapes.append(("poly", [(0.47, 0.58), (0.53, 0.58), (0.86, 0.96), (0.14, 0.96)], (0.25, 0.25, 0.27)))
    top, bottom = 0.58, 0.96
    for k in range(5):
        t0, t1 = (k / 5) ** 1.6, ((k + 0.5) / 5) ** 1.6
        y0, y1 = top + (bottom - top) * t0, top + (bottom - top) * t1
        w0, w1 = 0.004 + 0.03 * t0, 0.004 + 0.03 * t1
        shapes.append(("poly", [(0.5 - w0, y0), (0.5 + w0, y0), (0.5 + w1, y1), (0.5 - w1, y1)], SAND))
    for cx in (0.38, 0.62):
        shapes.append(("ring", (cx, 0.33), 0.07, 0.12, WHITE))
    shapes.append(("ring", (0.5, 0.5), 0.43, 0.48, OLIVE_DARK))
    return shapes


def shield():
    """A steel shield with a red cross: the run where armour counts."""
    shapes = _round_plate(OLIVE, OLIVE_DARK)
    outline = [(0.5, 0.1), (0.82, 0.2), (0.8, 0.52), (0.5, 0.9), (0.2, 0.52), (0.18, 0.2)]
    inner = [(0.5, 0.16), (0.76, 0.24), (0.74, 0.5), (0.5, 0.82), (0.26, 0.5), (0.24, 0.24)]
    shapes.append(("poly", outline, (0.2, 0.22, 0.25)))
    shapes.append(("poly", inner, (0.72, 0.75, 0.8)))
    shapes.append(("poly", [(0.45, 0.24), (0.55, 0.24), (0.55, 0.7), (0.45, 0.7)], (0.8, 0.12, 0.1)))
    shapes.append(("poly", [(0.32, 0.38), (0.68, 0.38), (0.68, 0.48), (0.32, 0.48)], (0.8, 0.12, 0.1)))
    return shapes


def _spoke(angle, r0, r1, half_width, colour, centre=(0.5, 0.54)):
    """A bar from radius `r0` to `r1` out of `centre`, `angle` clockwise from twelve o'clock."""
    s, c = math.sin(angle), math.cos(angle)
    x, y = centre
    return ("poly", [(x + s * r0 - c * half_width, y - c * r0 - s * half_width),
                     (x + s * r0 + c * half_width, y - c * r0 + s * half_width),
                     (x + s * r1 + c * half_width, y - c * r1 + s * half_width),
                     (x + s * r1 - c * half_width, y - c * r1 - s * half_width)], colour)


def clock():
    """A stopwatch face, its hands at ten to ten and a red seconds hand: the run against the clock."""
    shapes = _round_plate(OLIVE, OLIVE_DARK)
    shapes.append(("poly", [(0.45, 0.05), (0.55, 0.05), (0.55, 0.16), (0.45, 0.16)], (0.2, 0.22, 0.25)))
    shapes.append(("disc", (0.5, 0.54), 0.34, (0.2, 0.22, 0.25)))
    shapes.append(("disc", (0.5, 0.54), 0.3, WHITE))
    for k in range(12):
        quarter = k % 3 == 0
        shapes.append(_spoke(2 * math.pi * k / 12, 0.19 if quarter else 0.22, 0.27, 0.022 if quarter else 0.012, BLACK))
    shapes.append(_spoke(-2 * math.pi * 10 / 60, 0.0, 0.24, 0.016, BLACK))   # the minute hand
    shapes.append(_spoke(2 * math.pi * 10 / 12, 0.0, 0.15, 0.024, BLACK))    # the hour hand
    shapes.append(_spoke(2 * math.pi * 0.3, 0.0, 0.26, 0.008, (0.85, 0.12, 0.1)))  # the seconds
    shapes.append(("disc", (0.5, 0.54), 0.03, BLACK))
    return shapes


RUN_EMBLEMS = [("endless", endless_road), ("armoured", shield), ("clock", clock)]
