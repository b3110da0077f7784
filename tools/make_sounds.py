#!/usr/bin/env python3
"""Writes the gameplay scene's short sound effects into assets/sounds/.

Each sound is synthesised (tones, sweeps and noise with a simple envelope) and stored as 8-bit
mono PCM at 8 kHz, which keeps every file a few kilobytes. Run it again after changing a sound;
the output is the same every time (the noise generator is seeded).
"""
import math
import os
import random
import struct
import sys

RATE = 8000


def envelope(i, n, attack=0.01, release=0.1):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freqs, seconds, volume=0.6, release=0.1):
    """Notes played one after the other, each an equal share of `seconds`."""
    out = []
    per = int(seconds * RATE / len(freqs))
    for f in freqs:
        for i in range(per):
            s = math.sin(2 * math.pi * f * i / RATE) + 0.3 * math.sin(4 * math.pi * f * i / RATE)
            out.append(volume * s / 1.3 * envelope(i, per, release=release))
    return out


def sweep(f0, f1, seconds, volume=0.6, square=False):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase)
        if square:
            s = 1.0 if s >= 0 else -1.0
        out.append(volume * s * envelope(i, n))
    return out


def noise(seconds, volume=0.7, decay=6.0, lowpass=0.0, rng=None):
    n = int(seconds * RATE)
    out, prev = [], 0.0
    for i in range(n):
        s = rng.uniform(-1, 1)
        prev = lowpass * prev + (1 - lowpass) * s
        out.append(volume * prev * math.exp(-decay * i / RATE) * envelope(i, n, attack=0.002, release=0.05))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def write_wav(path, samples):
    data = bytes(max(0, min(255, int(128 + 127 * max(-1.0, min(1.0, s))))) for s in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def sounds():
    rng = random.Random(7)
    c, e, g, c2 = 262, 330, 392, 523
    return {
        # A two-second loop for the level's music: an arpeggio over a low drone.
        "level_music": mix(tone([c, e, g, e, c, e, g, c2], 2.0, volume=0.35, release=0.05),
                           tone([c / 2], 2.0, volume=0.2, release=0.0)),
        "pass_jingle": tone([c, e, g, c2], 0.8, volume=0.6),
        "fail_jingle": tone([g, e, 311, 247], 0.9, volume=0.6),
        "button_click": tone([1200], 0.05, volume=0.5, release=0.03),
        "error_buzz": sweep(180, 160, 0.3, volume=0.45, square=True),
        "fuel_refill": sweep(300, 900, 0.4, volume=0.5),
        "crash": noise(0.45, volume=0.9, decay=8.0, rng=rng),
        "crash_debris": noise(0.3, volume=0.5, decay=10.0, lowpass=0.6, rng=rng),
        "missile_fire": mix(noise(0.5, volume=0.5, decay=4.0, lowpass=0.3, rng=rng), sweep(900, 200, 0.5, volume=0.3)),
        "nitro": mix(noise(1.0, volume=0.4, decay=0.5, lowpass=0.8, rng=rng), sweep(90, 140, 1.0, volume=0.3)),
        "task_complete": tone([784, 1047], 0.5, volume=0.55),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sounds().items():
        write_wav(os.path.join(out_dir, name + ".wav"), samples)
        print(name + ".wav", len(samples) / RATE, "s")


if __name__ == "__main__":
    main()
