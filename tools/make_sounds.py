#!/usr/bin/env python3
"""Writes the game's sound effects into assets/sounds/.

    python3 tools/make_sounds.py           # write them
    python3 tools/make_sounds.py --check   # exit 1 and name the files that are out of date

Each sound is synthesised (tones, sweeps and noise with a simple envelope). The short effects are
8-bit mono PCM at 8 kHz, a few kilobytes each; the loops that play for a long time (engine,
siren, water jet, fire) and the footstep are 16-bit mono at 22.05 kHz, so the pitch changes of
the engine note keep their body. Every loop ends where it starts: its tones make whole cycles
over the loop's length and its noise is cross-faded from the end into the start, so the wrap
cannot click. The output is the same every time (the noise generators are seeded).
"""
import math
import os
import random
import struct
import sys

RATE = 8000
LOOP_RATE = 22050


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


def wav_bytes(samples, rate=RATE, bits=8):
    """Mono PCM: 8-bit unsigned or 16-bit signed little-endian."""
    clipped = [max(-1.0, min(1.0, s)) for s in samples]
    if bits == 8:
        data = bytes(max(0, min(255, int(128 + 127 * s))) for s in clipped)
    else:
        data = struct.pack("<%dh" % len(clipped), *(int(round(32767 * s)) for s in clipped))
    width = bits // 8
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * width, width, bits)
            + b"data" + struct.pack("<I", len(data)) + data)


# ---- loops (LOOP_RATE) ---------------------------------------------------------------------

def periodic_phases(freqs):
    """Phases (radians) of a tone whose frequency follows `freqs` sample by sample, stretched
    a little so that it makes a whole number of cycles over the track and meets its start."""
    cycles = sum(freqs) / LOOP_RATE
    scale = max(1, round(cycles)) / cycles
    out, phase = [], 0.0
    for f in freqs:
        out.append(phase)
        phase += 2 * math.pi * f * scale / LOOP_RATE
    return out


def lowpass(samples, amount, passes=2):
    """One-pole low pass, `passes` times over, each run round the loop: a first lap only warms
    the filter up, so its state where the loop starts is the state it has where it ends."""
    out = list(samples)
    for _ in range(passes):
        prev = 0.0
        for s in out:
            prev = amount * prev + (1 - amount) * s
        filtered = []
        for s in out:
            prev = amount * prev + (1 - amount) * s
            filtered.append(prev)
        out = filtered
    return out


def seamless_noise(seconds, rng, fade=0.08):
    """White noise whose last `fade` seconds blend into its first ones."""
    n, f = int(seconds * LOOP_RATE), int(fade * LOOP_RATE)
    raw = [rng.uniform(-1, 1) for _ in range(n + f)]
    out = raw[:n]
    for i in range(f):
        w = i / f
        out[i] = raw[i] * math.sqrt(w) + raw[n + i] * math.sqrt(1 - w)
    return out


def normalised(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [peak * s / top for s in samples]


def engine_loop(rng):
    """A diesel's idle: a low fundamental with its harmonics, a firing pulse and some rattle.
    The game pitches it up with the vehicle's speed."""
    n = LOOP_RATE  # one second
    phases = periodic_phases([55.0] * n)
    rattle = lowpass(seamless_noise(1.0, rng), 0.7)
    out = []
    for i, p in enumerate(phases):
        pulse = 0.5 + 0.5 * math.cos(4 * p)  # four firings per turn of the fundamental
        s = (math.sin(p) + 0.6 * math.sin(2 * p) + 0.35 * math.sin(3 * p) + 0.2 * math.sin(5 * p)) * (0.6 + 0.4 * pulse)
        out.append(s + 0.5 * rattle[i] * pulse)
    return normalised(out, 0.8)


def tank_engine_loop(rng):
    """A tank's big diesel under way: a lower, rougher fundamental than the trucks' with a
    heavy firing beat, and the tracks' links clattering over the road wheels. The clatter's
    strikes fall a whole number of times in the loop and wrap round it, so it meets its start;
    the game pitches the whole up with the tank's speed, links and all."""
    n = LOOP_RATE  # one second
    phases = periodic_phases([34.0] * n)
    rumble = lowpass(seamless_noise(1.0, rng), 0.9)
    out = []
    for i, p in enumerate(phases):
        beat = 0.5 + 0.5 * math.cos(3 * p)  # a slow, uneven firing
        s = (math.sin(p) + 0.8 * math.sin(2 * p) + 0.5 * math.sin(3 * p) + 0.3 * math.sin(4 * p)) * (0.55 + 0.45 * beat)
        out.append(s + 1.6 * rumble[i] * (0.6 + 0.4 * beat))
    links = 14  # strikes a second at idle
    for k in range(links):
        at = int(k * n / links) + rng.randint(-60, 60)
        level = rng.uniform(0.45, 0.8)
        ring = rng.uniform(900, 1400)  # the steel's ring, Hz
        for j in range(int(0.025 * LOOP_RATE)):
            t = j / LOOP_RATE
            out[(at + j) % n] += level * math.exp(-180 * t) * (0.6 * math.sin(2 * math.pi * ring * t) + 0.4 * rng.uniform(-1, 1))
    return normalised(out, 0.8)


def siren_loop():
    """The two-tone call of a fire engine, high and low, with short glides between them."""
    n = LOOP_RATE  # one second: half high, half low
    hi, lo, glide = 880.0, 660.0, int(0.03 * LOOP_RATE)
    freqs = []
    for i in range(n):
        half = i < n // 2
        k = i if half else i - n // 2
        target, other = (hi, lo) if half else (lo, hi)
        freqs.append(other + (target - other) * k / glide if k < glide else target)
    out = []
    for p in periodic_phases(freqs):
        s = math.sin(p) + 0.35 * math.sin(2 * p) + 0.15 * math.sin(3 * p)
        out.append(s)
    return normalised(out, 0.6)


def water_jet_loop(rng):
    """A hose at full pressure: hiss over a low rush."""
    hiss = seamless_noise(1.0, rng)
    rush = lowpass(seamless_noise(1.0, rng), 0.97)
    smooth = lowpass(hiss, 0.35, passes=1)
    return normalised([0.55 * (h - 0.6 * s) + 3.0 * r for h, s, r in zip(hiss, smooth, rush)], 0.6)


def fire_crackle_loop(rng):
    """Burning wood: a low roar with cracks and pops at random moments. The pops are laid round
    the loop, so one that starts near the end finishes at the start."""
    seconds = 2.0
    n = int(seconds * LOOP_RATE)
    roar = lowpass(seamless_noise(seconds, rng), 0.985)
    out = [6.0 * r for r in roar]
    for _ in range(34):
        at = rng.randrange(n)
        length = rng.randint(int(0.004 * LOOP_RATE), int(0.03 * LOOP_RATE))
        level = rng.uniform(0.2, 1.0)
        decay = rng.uniform(150, 400)
        for k in range(length):
            out[(at + k) % n] += level * rng.uniform(-1, 1) * math.exp(-decay * k / LOOP_RATE)
    return normalised(out, 0.7)


def footstep(rng):
    """One step on a pavement: a dull thud with a little grit."""
    n = int(0.14 * LOOP_RATE)
    grit = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.5, passes=1)
    out = []
    for i in range(n):
        t = i / LOOP_RATE
        body = math.sin(2 * math.pi * 95 * t) * math.exp(-38 * t)
        scuff = grit[i] * math.exp(-60 * t)
        attack = min(1.0, t / 0.002)
        out.append(attack * (0.8 * body + 0.5 * scuff))
    return normalised(out, 0.7)


def sounds():
    """name -> (samples, rate, bits)."""
    rng = random.Random(7)
    c, e, g, c2 = 262, 330, 392, 523
    short = {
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
    out = {name: (samples, RATE, 8) for name, samples in short.items()}
    loops = random.Random(11)
    out.update({
        "engine_loop": (engine_loop(loops), LOOP_RATE, 16),
        "siren_loop": (siren_loop(), LOOP_RATE, 16),
        "tank_engine_loop": (tank_engine_loop(random.Random(13)), LOOP_RATE, 16),
        "water_jet_loop": (water_jet_loop(loops), LOOP_RATE, 16),
        "fire_crackle_loop": (fire_crackle_loop(loops), LOOP_RATE, 16),
        "footstep": (footstep(loops), LOOP_RATE, 16),
    })
    return out


def wrap_is_smooth(samples):
    """True when the step from a loop's last sample to its first bends no more sharply than
    99 in 100 of the loop's own steps do (a click at the wrap is one sharp bend)."""
    ring = samples + samples[:2]
    bends = [abs(ring[i + 2] - 2 * ring[i + 1] + ring[i]) for i in range(len(samples))]
    n = len(samples)
    usual = sorted(bends)[int(0.99 * n)]
    return max(bends[n - 2], bends[n - 1]) <= usual


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    out_dir = rest[0] if rest else os.path.join(root, "assets", "sounds")
    stale = []
    if not check:
        os.makedirs(out_dir, exist_ok=True)
    for name, (samples, rate, bits) in sounds().items():
        if name.endswith("_loop") and not wrap_is_smooth(samples):
            print(name + ": the loop clicks where it wraps")
            return 1
        path = os.path.join(out_dir, name + ".wav")
        data = wav_bytes(samples, rate, bits)
        if check:
            try:
                with open(path, "rb") as f:
                    current = f.read() == data
            except OSError:
                current = False
            if not current:
                stale.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print(name + ".wav", round(len(samples) / rate, 3), "s")
    if stale:
        print("out of date (run python3 tools/make_sounds.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
