#!/usr/bin/env python3
"""A publisher server that sends too much, on 127.0.0.1 only, to measure what the game keeps.

    python3 tools/hostile-publisher.py [--port 8766] [--games 40] [--side 4096]

Serves the sample ads and analytics documents, a cross-promotion list of GAMES packages in the
game's group, and for every package an icon and an interstitial of SIDE x SIDE pixels (one colour,
so the PNG is small on the wire and huge once decoded). Run the game against it with
    --config-base http://127.0.0.1:PORT/
and read its peak memory, e.g. with /usr/bin/time -v.
"""
import argparse
import http.server
import json
import os
import shutil
import struct
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(side):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = b"\x00" + b"\x80\x30\x30\xff" * side
    raw = zlib.compressobj(9)
    body = b"".join(raw.compress(row) for _ in range(side)) + raw.flush()
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b"")


def build(root, games, side):
    for folder in ("AdsMediation", "TolmoAnalytics"):
        shutil.copytree(os.path.join(HERE, "publisher", folder), os.path.join(root, folder))
    cross = os.path.join(root, "CrossPromotion")
    os.makedirs(os.path.join(cross, "Icons"))
    os.makedirs(os.path.join(cross, "Interstitials"))
    with open(os.path.join(cross, "GroupsController.php"), "w") as f:
        f.write("Group1")
    with open(os.path.join(cross, "EnableController.php"), "w") as f:
        f.write("1")
    packages = ["com.hostile.game%d" % n for n in range(games)]
    with open(os.path.join(cross, "MoreApps.json"), "w") as f:
        json.dump({"Group1": packages}, f)
    picture = png(side)
    for p in packages:
        for folder, ext in (("Icons", ".png"), ("Interstitials", ".jpg")):
            with open(os.path.join(cross, folder, p + ext), "wb") as f:
                f.write(picture)
    return len(picture) * 2 * games


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8766)
    parser.add_argument("--games", type=int, default=40)
    parser.add_argument("--side", type=int, default=4096)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="cityfire-hostile-")
    try:
        wire = build(root, args.games, args.side)
        print("serving %d games, %d pictures of %dx%d (%.1f MB on the wire) on 127.0.0.1:%d"
              % (args.games, 2 * args.games, args.side, args.side, wire / 1e6, args.port), flush=True)
        handler = lambda *a, **k: http.server.SimpleHTTPRequestHandler(*a, directory=root, **k)
        http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler).serve_forever()
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
