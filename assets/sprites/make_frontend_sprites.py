#!/usr/bin/env python3
"""Writes the front end's plain pictures (buttons, panels, lock, switched-off toggles, splash).

Pure standard library so it runs anywhere: python3 assets/sprites/make_frontend_sprites.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def rounded(width, height, radius, fill, border, border_px=4):
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return (0, 0, 0, 0)
        if d > radius - border_px or x < border_px or y < border_px or x >= width - border_px or y >= height - border_px:
            return border
        shade = 1.0 - 0.25 * y / height
        return (int(fill[0] * shade), int(fill[1] * shade), int(fill[2] * shade), fill[3])
    return pixel


def gradient(width, height, top, bottom):
    def pixel(x, y):
        t = y / (height - 1)
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
    return pixel


def lock(size):
    def pixel(x, y):
        u, v = x / size, y / size
        body = 0.2 <= u <= 0.8 and 0.45 <= v <= 0.9
        ring = abs(math.hypot(u - 0.5, v - 0.45) - 0.2) < 0.05 and v <= 0.45
        hole = math.hypot(u - 0.5, v - 0.62) < 0.06 or (0.47 <= u <= 0.53 and 0.62 <= v <= 0.78)
        if body and not hole:
            return (235, 190, 40, 255)
        if ring:
            return (200, 200, 200, 255)
        return (20, 20, 30, 170)
    return pixel


def crossed(size, color):
    """A speaker or a note with a red bar across it: the switched-off look of a toggle."""
    def pixel(x, y):
        u, v = x / size, y / size
        bar = abs((u - v)) < 0.06 and 0.1 <= u <= 0.9
        disc = math.hypot(u - 0.5, v - 0.5) < 0.42
        if bar:
            return (220, 40, 40, 255)
        if disc:
            return color
        return (0, 0, 0, 0)
    return pixel


def main():
    write_png("button_orange.png", 256, 96, rounded(256, 96, 28, (250, 140, 30, 255), (120, 50, 10, 255)))
    write_png("button_green.png", 256, 96, rounded(256, 96, 28, (60, 180, 80, 255), (20, 80, 30, 255)))
    write_png("button_grey.png", 256, 96, rounded(256, 96, 28, (150, 150, 160, 255), (60, 60, 70, 255)))
    write_png("level_button.png", 128, 128, rounded(128, 128, 24, (40, 120, 220, 255), (15, 40, 90, 255)))
    write_png("panel.png", 256, 256, rounded(256, 256, 32, (30, 40, 60, 235), (230, 230, 240, 255), 6))
    write_png("lock.png", 128, 128, lock(128))
    write_png("music_off.png", 96, 96, crossed(96, (80, 80, 90, 255)))
    write_png("sound_off.png", 96, 96, crossed(96, (90, 80, 80, 255)))
    write_png("menu_background.png", 64, 256, gradient(64, 256, (200, 60, 20), (40, 10, 30)))
    write_png("splash.png", 64, 256, gradient(64, 256, (250, 120, 20), (120, 20, 20)))


if __name__ == "__main__":
    main()
