#!/usr/bin/python3
# Plays the walk scripts beside this file through `kelvo script` in English and Chinese at 480 x 800 and
# 720 x 1280, and in English on screens of other shapes (a 9:20 phone, a landscape window, a square one), and lays
# every shot out on one contact sheet: make_sheet.py KELVO REPO OUT.png
"""Each script is written for the 480 x 800 screen; its touch coordinates are moved to the screen it runs on
the way the game fits its design there (one scale, centred), so the same taps reach the same buttons. Every run
starts from an empty data folder with the wall clock pinned, so the sheet is the same on every machine and every
run."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
CLOCK = "2026-03-05T10:00:00"
DESIGN = (480, 800)
SIZES = [(480, 800), (720, 1280)]
LANGS = ["en", "zh"]
# The second row of each screen: the same walk in English on screens of every shape.
SHAPES = [(1080, 2400), (720, 1280), (1280, 720), (800, 800)]
SHAPE_LANG = "en"
# (script, folder of maps searched before the game's own, relative to the repository)
SCRIPTS = [
    ("screens.script", "tests/levelplay/fixtures"),
    ("level.script", "tests/levelplay/fixtures"),
    ("progress.script", None),
    ("effects.script", "tests/game/fixtures/maps"),
]
TOUCH_COMMANDS = ("tap", "down", "move", "up")
SHOT_HEIGHT = 400
GAP = 10
HEAD = 22
TILES_PER_ROW = 2


def scaled(script_text, size):
    """The script with its touch coordinates moved from the design screen to `size`."""
    scale = min(size[0] / DESIGN[0], size[1] / DESIGN[1])
    ox = math.floor((size[0] - DESIGN[0] * scale) / 2)
    oy = math.floor((size[1] - DESIGN[1] * scale) / 2)
    out = []
    for line in script_text.splitlines():
        words = line.split()
        if len(words) == 3 and words[0] in TOUCH_COMMANDS:
            x, y = float(words[1]), float(words[2])
            line = f"{words[0]} {ox + x * scale:g} {oy + y * scale:g}"
        out.append(line)
    return "\n".join(out) + "\n"


def shot_names(script_text):
    return [line.split()[1] for line in script_text.splitlines() if line.startswith("shot ")]


def run(kelvo, repo, script, assets, lang, size, work):
    """Runs one script in a fresh folder; returns the folder holding its shots."""
    shots = os.path.join(work, f"{os.path.splitext(script)[0]}-{lang}-{size[0]}x{size[1]}")
    data = os.path.join(shots, "data")
    os.makedirs(data)
    with open(os.path.join(HERE, script), encoding="utf-8") as f:
        text = scaled(f.read(), size)
    cmd = [kelvo, "script", "--data-dir", data, "--clock", CLOCK, "--lang", lang, "--size", f"{size[0]}x{size[1]}"]
    if assets:
        cmd += ["--assets", os.path.join(repo, assets)]
    done = subprocess.run(cmd + ["-"], input=text.encode(), cwd=shots, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=300)
    if done.returncode != 0:
        raise SystemExit(f"make_sheet: {script} ({lang}, {size[0]}x{size[1]}) ended with status "
                         f"{done.returncode}: {done.stderr.decode(errors='replace').strip()[-300:]}")
    return shots


def main(argv):
    if len(argv) != 4:
        print("usage: make_sheet.py KELVO REPO OUT.png", file=sys.stderr)
        return 2
    kelvo, repo, out = os.path.abspath(argv[1]), os.path.abspath(argv[2]), os.path.abspath(argv[3])
    work = tempfile.mkdtemp(prefix="kelvo-sheet-")
    try:
        tiles = []  # (screen name, [(label, picture)])
        for script, assets in SCRIPTS:
            with open(os.path.join(HERE, script), encoding="utf-8") as f:
                names = shot_names(f.read())
            runs = [(lang, size) for size in SIZES for lang in LANGS]
            runs += [(SHAPE_LANG, size) for size in SHAPES if (SHAPE_LANG, size) not in runs]
            folders = {(lang, size): run(kelvo, repo, script, assets, lang, size, work) for lang, size in runs}

            def shot(lang, size, name):
                path = os.path.join(folders[(lang, size)], name)
                if not os.path.isfile(path):
                    raise SystemExit(f"make_sheet: {script} wrote no {name} ({lang}, {size[0]}x{size[1]})")
                picture = Image.open(path).convert("RGB")
                w = round(picture.width * SHOT_HEIGHT / picture.height)
                return (f"{lang} {size[0]}x{size[1]}", picture.resize((w, SHOT_HEIGHT), Image.LANCZOS))

            for name in names:
                first = [shot(lang, size, name) for size in SIZES for lang in LANGS]
                second = [shot(SHAPE_LANG, size, name) for size in SHAPES]
                tiles.append((os.path.splitext(name)[0], [first, second]))
        tile_w = max(sum(p.width for _, p in row) + GAP * (len(row) - 1) for _, rows_ in tiles for row in rows_)
        tile_h = HEAD + 2 * (HEAD + SHOT_HEIGHT) + GAP
        rows = (len(tiles) + TILES_PER_ROW - 1) // TILES_PER_ROW
        sheet = Image.new("RGB", (GAP + TILES_PER_ROW * (tile_w + 3 * GAP), GAP + rows * (tile_h + 2 * GAP)),
                          (236, 232, 226))
        draw = ImageDraw.Draw(sheet)
        for i, (name, shot_rows) in enumerate(tiles):
            x0 = GAP + (i % TILES_PER_ROW) * (tile_w + 3 * GAP)
            y0 = GAP + (i // TILES_PER_ROW) * (tile_h + 2 * GAP)
            draw.text((x0, y0 + 4), name, fill=(60, 40, 30))
            for r, shots in enumerate(shot_rows):
                x, y = x0, y0 + HEAD + r * (HEAD + SHOT_HEIGHT + GAP)
                for label, picture in shots:
                    draw.text((x, y + 4), label, fill=(110, 90, 80))
                    sheet.paste(picture, (x, y + HEAD))
                    x += picture.width + GAP
        os.makedirs(os.path.dirname(out), exist_ok=True)
        sheet.save(out, optimize=True)
        count = sum(len(row) for _, shot_rows in tiles for row in shot_rows)
        print(f"make_sheet: {len(tiles)} screens, {count} shots in {out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
