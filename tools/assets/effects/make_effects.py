#!/usr/bin/env python3
# Writes the particle effects (property lists in the particle-designer key set) and their textures to assets/effects/.
"""Usage: make_effects.py [OUT_ASSETS_DIR]   (default: the repository's assets/)

Standard library only. Every one-shot effect is short: its emission time plus the longest particle life stays
under one second, so an effect's particles are gone within a second of being started. The low-moves warning
loops (duration -1) until the game removes it.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from pngwrite import write_png, hex_rgb  # noqa: E402

ADDITIVE = (770, 1)
NORMAL = (770, 771)


# ---- textures: shapes whose alpha carries the form; the particle colour tints them. Most are white; the
# beam and the blast carry their own hot-to-warm colours, so that one particle shows a white core in a
# coloured glow on the light board, where a single flat tint would wash out. ----

def texture(size, shape_fn):
    px = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            got = shape_fn(u, v)
            rgb, a = ((1.0, 1.0, 1.0), got) if isinstance(got, float) else got
            a = max(0.0, min(1.0, a))
            i = (y * size + x) * 4
            px[i:i + 4] = bytes([int(round(max(0.0, min(1.0, ch)) * 255)) for ch in rgb] + [int(round(a * 255))])
    return px


def warm(t):
    """White at 0, gold at 0.5, orange-red at 1."""
    stops = [(0.0, (1.0, 1.0, 0.94)), (0.5, (1.0, 0.78, 0.2)), (1.0, (0.93, 0.3, 0.08))]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            k = (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * k for a, b in zip(c0, c1))
    return stops[-1][1]


def spark(u, v):
    # A solid round core with a soft edge: it reads as a candy crumb even when small.
    d = math.hypot(u, v)
    t = min(1.0, max(0.0, (d - 0.35) / 0.65))
    return 1 - t * t * (3 - 2 * t)


def star(u, v):
    d = math.hypot(u, v)
    core = max(0.0, 1 - d * 2.2)
    rays = max(math.exp(-abs(v) * 14) * max(0.0, 1 - abs(u)), math.exp(-abs(u) * 14) * max(0.0, 1 - abs(v)))
    return core + rays


def beam(u, v):
    # A long bolt: a white core in a gold glow that turns orange at its edges; many overlapping read as one beam.
    along = max(0.0, 1 - abs(u) ** 3)
    a = along * min(1.0, math.exp(-(v / 0.14) ** 2) + 0.7 * math.exp(-(v / 0.42) ** 2))
    return warm(min(1.0, abs(v) / 0.6)), a


def blast(u, v):
    # A fireball: a white-hot middle through gold to an orange-red rim with a soft edge.
    d = math.hypot(u, v)
    a = 1.0 if d < 0.8 else max(0.0, 1 - (d - 0.8) / 0.2)
    return warm(min(1.0, d * 1.1)), (a if d < 1 else 0.0)


TEXTURES = {"spark.png": (32, spark), "star.png": (32, star), "beam.png": (64, beam), "blast.png": (64, blast)}


# ---- property lists ----

def plist_text(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in sorted(values):
        val = values[key]
        lines.append(f"\t<key>{key}</key>")
        if isinstance(val, str):
            lines.append(f"\t<string>{val}</string>")
        elif isinstance(val, int):
            lines.append(f"\t<integer>{val}</integer>")
        else:
            lines.append(f"\t<real>{val:.4f}</real>")
    lines += ["</dict>", "</plist>"]
    return "\n".join(lines) + "\n"


def base(name, texture_file, duration, max_particles, life, life_var, blend):
    """Defaults shared by every effect; callers override what their look needs."""
    v = {
        "configName": name, "textureFileName": texture_file, "duration": float(duration),
        "maxParticles": int(max_particles), "particleLifespan": float(life),
        "particleLifespanVariance": float(life_var), "emitterType": 0,
        "angle": 90.0, "angleVariance": 180.0, "speed": 100.0, "speedVariance": 30.0,
        "gravityx": 0.0, "gravityy": 0.0, "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
        "startParticleSize": 12.0, "startParticleSizeVariance": 3.0,
        "finishParticleSize": 4.0, "finishParticleSizeVariance": 1.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": blend[0], "blendFuncDestination": blend[1],
    }
    colour(v, "start", (1, 1, 1), 1.0)
    colour(v, "finish", (1, 1, 1), 0.0)
    for part in ("start", "finish"):
        for ch in ("Red", "Green", "Blue", "Alpha"):
            v[f"{part}ColorVariance{ch}"] = 0.0
    return v


def colour(v, part, rgb, alpha):
    for ch, value in zip(("Red", "Green", "Blue"), rgb):
        v[f"{part}Color{ch}"] = float(value)
    v[f"{part}ColorAlpha"] = float(alpha)


def unit(rgb):
    return tuple(c / 255.0 for c in rgb)


def lighten(rgb, t):
    return tuple(c + (1 - c) * t for c in rgb)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def effects(palette):
    out = {}
    candies = [unit(hex_rgb(c["rgb"])) for c in sorted(palette["candies"], key=lambda c: c["index"])]
    bomb_red = unit(hex_rgb("#FF3A1A"))
    for c, rgb in enumerate(candies):
        # A run's candy bursts into small bits of its own colour that fall away.
        v = base(f"candy_clean_normal_{c}", "spark.png", 0.18, 60, 0.4, 0.1, NORMAL)
        v.update(speed=170.0, speedVariance=50.0, gravityy=-320.0, startParticleSize=24.0, startParticleSizeVariance=6.0,
                 finishParticleSize=8.0, sourcePositionVariancex=10.0, sourcePositionVariancey=10.0)
        colour(v, "start", rgb, 1.0)
        colour(v, "finish", lighten(rgb, 0.4), 0.0)
        out[v["configName"]] = v
        # A bomb blast, set off in one frame on every cell the blast takes: fireballs from a hot yellow
        # touched by the candy's colour to orange-red, each swelling past its neighbours (the effect is shown
        # at half scale, so 230 is more than two cells), so the blasted cells merge into one fiery cloud.
        v = base(f"candy_clean_singlebomb_{c}", "blast.png", 0.01, 400, 0.42, 0.08, NORMAL)
        v.update(speed=140.0, speedVariance=90.0, startParticleSize=40.0, startParticleSizeVariance=10.0,
                 finishParticleSize=230.0, finishParticleSizeVariance=30.0,
                 rotationEnd=90.0, rotationEndVariance=60.0)
        colour(v, "start", mix((1.0, 1.0, 1.0), rgb, 0.2), 1.0)
        colour(v, "finish", lighten(bomb_red, 0.3), 0.0)
        out[v["configName"]] = v
        # The colour-bomb sweep, on every candy of the colour the bomb takes: a spinning rainbow of stars
        # flung out far past the cell, so that together the candies throw a rainbow across the whole board.
        v = base(f"candy_clean_allbomb_{c}", "star.png", 0.3, 80, 0.55, 0.12, NORMAL)
        v.update(emitterType=1, maxRadius=6.0, minRadius=150.0, minRadiusVariance=40.0, rotatePerSecond=220.0,
                 rotatePerSecondVariance=80.0, startParticleSize=34.0, startParticleSizeVariance=8.0,
                 finishParticleSize=14.0, finishParticleSizeVariance=4.0,
                 rotationEnd=240.0, rotationEndVariance=120.0)
        colour(v, "start", rgb, 1.0)
        for ch in ("Red", "Green", "Blue"):
            v[f"startColorVariance{ch}"] = 0.5
        colour(v, "finish", lighten(rgb, 0.5), 0.0)
        for ch in ("Red", "Green", "Blue"):
            v[f"finishColorVariance{ch}"] = 0.4
        out[v["configName"]] = v
    # Saturated golds with normal blending: the board behind is light, where additive light would vanish.
    streak_tints = ["#FFC93C", "#FFB000", "#FFD54F", "#FFA726", "#FFE066", "#FFCA28"]
    for k, tint in enumerate(streak_tints):
        rgb = unit(hex_rgb(tint))
        for axis in ("x", "y"):
            # Line sweeps: a dense beam of white-gold bolts over the whole row or column, started at the line
            # candy's cell and reaching past both ends of the board from any cell, the bolts racing outwards
            # both ways (a speed of 0 +- 900 along the line).
            v = base(f"candy_clean_{axis}Line_{k}", "beam.png", 0.15, 320, 0.32, 0.08, NORMAL)
            along = 0.0 if axis == "x" else 90.0
            v.update(angle=along, angleVariance=0.0, speed=0.0, speedVariance=900.0 - 20 * k,
                     startParticleSize=96.0, startParticleSizeVariance=24.0, finishParticleSize=40.0,
                     finishParticleSizeVariance=10.0, rotationStart=along, rotationEnd=along)
            spread, thin = 440.0, 7.0
            if axis == "x":
                v.update(sourcePositionVariancex=spread, sourcePositionVariancey=thin)
            else:
                v.update(sourcePositionVariancex=thin, sourcePositionVariancey=spread)
            colour(v, "start", lighten(rgb, 0.75), 1.0)
            colour(v, "finish", lighten(rgb, 0.4), 0.0)
            out[v["configName"]] = v
    # Soft gold sparkles for scores and stars.
    v = base("huoquxingxing", "star.png", 0.2, 50, 0.45, 0.15, NORMAL)
    v.update(speed=60.0, speedVariance=30.0, gravityy=40.0, startParticleSize=22.0, startParticleSizeVariance=6.0,
             finishParticleSize=8.0, rotationEnd=180.0, rotationEndVariance=90.0,
             sourcePositionVariancex=8.0, sourcePositionVariancey=8.0)
    colour(v, "start", unit(hex_rgb("#FFD23F")), 1.0)
    colour(v, "finish", unit(hex_rgb("#FFF3B0")), 0.0)
    out[v["configName"]] = v
    # The swap: a small pale swirl at each of the two cells.
    v = base("jiaohuan", "spark.png", 0.5, 30, 0.4, 0.05, NORMAL)
    v.update(emitterType=1, maxRadius=30.0, maxRadiusVariance=4.0, minRadius=4.0, rotatePerSecond=360.0,
             rotatePerSecondVariance=60.0, startParticleSize=14.0, finishParticleSize=4.0)
    colour(v, "start", unit(hex_rgb("#4DB8FF")), 0.95)
    colour(v, "finish", (1, 1, 1), 0.0)
    out[v["configName"]] = v
    # Low-moves warning: an orange-red halo circling the moves counter until the game removes it.
    v = base("lastCanMoveCount", "spark.png", -1, 40, 0.9, 0.1, NORMAL)
    v.update(emitterType=1, maxRadius=34.0, maxRadiusVariance=2.0, minRadius=30.0, rotatePerSecond=200.0,
             rotatePerSecondVariance=20.0, startParticleSize=16.0, startParticleSizeVariance=4.0,
             finishParticleSize=6.0)
    colour(v, "start", unit(hex_rgb("#FF4A2A")), 1.0)
    colour(v, "finish", unit(hex_rgb("#FFC04A")), 0.0)
    out[v["configName"]] = v
    return out


def main(argv):
    repo = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
    out_dir = os.path.join(argv[1] if len(argv) > 1 else os.path.join(repo, "assets"), "effects")
    os.makedirs(out_dir, exist_ok=True)
    palette = json.load(open(os.path.join(HERE, "..", "palette.json")))
    for name, (size, fn) in TEXTURES.items():
        write_png(os.path.join(out_dir, name), size, size, texture(size, fn))
    for name, values in effects(palette).items():
        if values["duration"] >= 0:
            last = values["duration"] + values["particleLifespan"] + values["particleLifespanVariance"]
            assert last < 1.0, f"{name}: particles would outlive one second ({last:.2f} s)"
        with open(os.path.join(out_dir, name + ".plist"), "w", encoding="utf-8", newline="\n") as f:
            f.write(plist_text(values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
