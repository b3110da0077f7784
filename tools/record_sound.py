#!/usr/bin/env python3
"""Records what a player would hear: runs the game in an offscreen window with SDL's disk audio
driver (the real mixer, pitch and panning included, written to a file instead of a speaker)
while the bot plays, and stores the mix as a WAV.

    python3 tools/record_sound.py --mode fire --level 1 --seconds 30 --out /tmp/level1.wav
    python3 tools/record_sound.py ... --report   # and print, per half second, the loudness,
                                                 # the engine note's lowest tone and the siren

Only the loopback is used for the publisher (--config-base http://127.0.0.1:9, nothing there).
"""
import argparse
import math
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
RATE, CHANNELS = 44100, 2  # what the game opens SDL_mixer with: 16-bit stereo at 44.1 kHz


def record(args, raw):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(raw))
    with tempfile.TemporaryDirectory() as data:
        cmd = [str(args.binary), "--autoplay", "--mode", args.mode, "--level", str(args.level), "--count", "1",
               "--seconds", str(args.seconds), "--data-dir", data, "--config-base", "http://127.0.0.1:9",
               "--log", os.path.join(data, "log")]
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wav(pcm):
    return (b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, CHANNELS, RATE, RATE * 4, 4, 16)
            + b"data" + struct.pack("<I", len(pcm)) + pcm)


def tone(x, rate, f):
    """Strength of frequency f in x (Goertzel)."""
    c = 2 * math.cos(2 * math.pi * f / rate)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + c * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / len(x)


def report(pcm):
    frames = len(pcm) // 4
    mono = [(l + r) / 65536.0 for l, r in struct.iter_unpack("<hh", pcm[:frames * 4])]
    half, step = RATE // 2, 4  # every fourth sample is plenty below 1.5 kHz
    rate = RATE / step
    for k in range(frames // half):
        x = mono[k * half:(k + 1) * half:step]
        rms = math.sqrt(sum(v * v for v in x) / len(x))
        engine = max((tone(x, rate, f), f) for f in range(30, 121, 2))
        siren = max(tone(x, rate, 880), tone(x, rate, 660))
        print("%5.1f s  level %.3f  engine %3d Hz (%.3f)  siren %.3f" % (k * 0.5, rms, engine[1], engine[0], siren))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--mode", default="fire", choices=["fire", "tank", "bikes", "checkpoint", "switch"])
    p.add_argument("--level", type=int, default=1)
    p.add_argument("--seconds", type=float, default=20)
    p.add_argument("--out", type=pathlib.Path, default=pathlib.Path("level_sound.wav"))
    p.add_argument("--binary", type=pathlib.Path, default=ROOT / "build" / "release" / "app" / "cityfire")
    p.add_argument("--report", action="store_true")
    args = p.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        raw = pathlib.Path(tmp) / "mix.raw"
        record(args, raw)
        pcm = raw.read_bytes()
    args.out.write_bytes(wav(pcm))
    print("%s: %.1f s of 16-bit stereo at %d Hz" % (args.out, len(pcm) / (RATE * 4), RATE))
    if args.report:
        report(pcm)
    return 0


if __name__ == "__main__":
    sys.exit(main())
