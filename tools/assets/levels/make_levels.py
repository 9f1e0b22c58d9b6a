#!/usr/bin/env python3
# Turns levels.txt into the 100 level maps assets/map/1.tmx .. 100.tmx and the editor-only tile pictures.
"""Usage: make_levels.py [OUT_ASSETS_DIR]   (default: the repository's assets/)

Every map is an orthogonal Tiled map of 50 x 50 tiles, at most 9 x 9, with two embedded tile sets:
  "board"  firstgid 1   one tile: the cell background (the "title" layer uses GID 1 for a playable cell)
  "candy"  firstgid 28  25 tiles in one strip: the colour bomb (GID 28), then the six plain candies (29-34),
                        the horizontal line candies (35-40), the vertical ones (41-46) and the bombs (47-52)
The "title" layer holds the board's shape; a "candy" layer is written only for levels with pre-placed candies.
"""
import os
import shutil
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from pngwrite import write_png, hex_rgb  # noqa: E402

TILE = 50
COLOUR_BOMB = 28
FIRST = 29                       # first plain candy GID of every level
KIND_OFFSET = {"H": 6, "V": 12, "B": 18}
MAX_SIZE = 9


class LevelError(Exception):
    pass


# ---- shapes: each returns a list of rows (strings of '#' and '.') ----

def shape_rect(w, h):
    return ["#" * w for _ in range(h)]


def shape_corners(w, h, k):
    rows = []
    for y in range(h):
        rows.append("".join("." if (x < k or x >= w - k) and (y < k or y >= h - k) else "#" for x in range(w)))
    return rows


def shape_bevel(w, h, k):
    def inside(x, y):
        dx = min(x, w - 1 - x)
        dy = min(y, h - 1 - y)
        return dx + dy >= k
    return ["".join("#" if inside(x, y) else "." for x in range(w)) for y in range(h)]


def shape_cross(w, h, t):
    x0, y0 = (w - t) // 2, (h - t) // 2
    return ["".join("#" if (x0 <= x < x0 + t) or (y0 <= y < y0 + t) else "." for x in range(w)) for y in range(h)]


def shape_frame(w, h, t):
    return ["".join("#" if x < t or y < t or x >= w - t or y >= h - t else "." for x in range(w)) for y in range(h)]


def shape_diamond(r):
    return ["".join("#" if abs(x - 4) + abs(y - 4) <= r else "." for x in range(9)) for y in range(9)]


def shape_xshape(t):
    return ["".join("#" if abs(x - y) <= t or abs(x + y - 8) <= t else "." for x in range(9)) for y in range(9)]


SHAPES = {
    "rect": (shape_rect, 2), "corners": (shape_corners, 3), "bevel": (shape_bevel, 3),
    "cross": (shape_cross, 3), "frame": (shape_frame, 3), "diamond": (shape_diamond, 1),
    "xshape": (shape_xshape, 1),
}


def apply_box(rows, box, ch):
    x0, y0, w, h = (int(v) for v in box.split(","))
    grid = [list(r) for r in rows]
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if not (0 <= y < len(grid) and 0 <= x < len(grid[y])):
                raise LevelError(f"box {box} leaves the board")
            grid[y][x] = ch
    return ["".join(r) for r in grid]


# ---- parsing ----

def parse(path):
    entries = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#") and not text.startswith("  "):
                continue
            if text.startswith("  "):
                if current is None or entries[current]["shape"][0] != "ascii":
                    raise LevelError(f"{path}:{lineno}: board row outside an ascii entry")
                entries[current]["rows"].append(text.strip())
                continue
            m = re.match(r"^(\d+):\s*(.*)$", text)
            if not m:
                raise LevelError(f"{path}:{lineno}: cannot read '{text}'")
            n = int(m.group(1))
            if n in entries:
                raise LevelError(f"{path}:{lineno}: level {n} given twice")
            body, _, specials = m.group(2).partition(";")
            entries[n] = {"shape": body.split(), "specials": specials.split(), "rows": [], "line": lineno}
            current = n
    return entries


def build_rows(entry):
    tokens = entry["shape"]
    name = tokens[0]
    if name == "ascii":
        rows, mods = entry["rows"], tokens[1:]
    else:
        if name not in SHAPES:
            raise LevelError(f"unknown shape '{name}'")
        fn, nargs = SHAPES[name]
        rows = fn(*(int(v) for v in tokens[1:1 + nargs]))
        mods = tokens[1 + nargs:]
    for mod in mods:
        kind, _, box = mod.partition(":")
        if kind == "cut":
            rows = apply_box(rows, box, ".")
        elif kind == "fill":
            rows = apply_box(rows, box, "#")
        elif kind == "hole":
            rows = apply_box(rows, box + ",1,1", ".")
        elif kind == "cell":
            rows = apply_box(rows, box + ",1,1", "#")
        else:
            raise LevelError(f"unknown modifier '{mod}'")
    return rows


# ---- candies ----

def colour_of(gid):
    """Colour class as the run search sees it: equal remainders modulo 6 (the colour bomb falls in with index 5)."""
    return gid % 6


def makes_run(candy, x, y, w, h):
    """True when the pre-placed candy at (x, y) is part of a row or column run of three pre-placed candies."""
    c = colour_of(candy[y][x])
    for dx, dy in ((1, 0), (0, 1)):
        count = 1
        for sign in (1, -1):
            i, j = x + sign * dx, y + sign * dy
            while 0 <= i < w and 0 <= j < h and candy[j][i] and colour_of(candy[j][i]) == c:
                count += 1
                i, j = i + sign * dx, j + sign * dy
        if count >= 3:
            return True
    return False


def place_candies(level, rows, specials):
    h, w = len(rows), len(rows[0])
    rng = random.Random(level * 7919 + 17)
    candy = [[0] * w for _ in range(h)]
    wanted = []  # (x, y, letter or digit)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch not in "#.":
                wanted.append((x, y, ch))
    playable = [(x, y) for y in range(h) for x in range(w) if rows[y][x] != "."]
    taken = {(x, y) for x, y, _ in wanted}
    counts = []
    layer = None
    for tok in specials:
        m = re.match(r"^\+?([HVBC])(\d+)$", tok)
        layer_seed = re.match(r"^layer:(\d+)$", tok)
        if layer_seed:
            if layer is not None:
                raise LevelError("more than one layer: token")
            layer = int(layer_seed.group(1))
            continue
        if not m:
            raise LevelError(f"unknown special '{tok}'")
        counts.append((m.group(1), int(m.group(2))))
    # Colour bombs first: they need distinct columns at least two apart, so that no falling can ever line three up.
    counts.sort(key=lambda kc: kc[0] != "C")
    for letter, n in counts:
        for _ in range(n):
            free = [p for p in playable if p not in taken]
            if letter == "C":
                used = [x for x, _, ch in wanted if ch == "C"]
                free = [p for p in free if all(abs(p[0] - ux) >= 2 for ux in used)]
            if not free:
                raise LevelError(f"no room for special {letter}")
            p = rng.choice(free)
            taken.add(p)
            wanted.append((p[0], p[1], letter))
    for x, y, ch in wanted:
        if ch == "C":
            candy[y][x] = COLOUR_BOMB
            if makes_run(candy, x, y, w, h):
                raise LevelError(f"pre-placed colour bomb at ({x}, {y}) is part of a ready-made run")
            continue
        if ch.isdigit():
            candy[y][x] = FIRST + int(ch)
            if int(ch) > 5 or makes_run(candy, x, y, w, h):
                raise LevelError(f"pre-placed candy at ({x}, {y}) is bad or part of a ready-made run")
            continue
        if ch not in KIND_OFFSET:
            raise LevelError(f"unknown board character '{ch}'")
        colours = list(range(6))
        rng.shuffle(colours)
        for c in colours:
            candy[y][x] = FIRST + c + KIND_OFFSET[ch]
            if not makes_run(candy, x, y, w, h):
                break
        else:
            raise LevelError(f"no colour for the special at ({x}, {y}) avoids a ready-made run")
    if layer is not None:
        fill_layer(candy, rows, layer)
    return candy, bool(wanted) or layer is not None


def fill_layer(candy, rows, seed):
    """A starting layer: every playable cell still empty gets a plain candy drawn from its own generator (seeded
    by the layer: token, so one board's layer is the same on every attempt), never one that lines up three."""
    h, w = len(rows), len(rows[0])
    rng = random.Random(seed)
    for y in range(h):
        for x in range(w):
            if rows[y][x] == "." or candy[y][x]:
                continue
            colours = list(range(6))
            rng.shuffle(colours)
            for c in colours:
                candy[y][x] = FIRST + c
                if not makes_run(candy, x, y, w, h):
                    break
            else:
                raise LevelError(f"no colour for the layer's candy at ({x}, {y}) avoids a ready-made run")


# ---- checks the game relies on ----

def check_board(rows):
    h = len(rows)
    if not 1 <= h <= MAX_SIZE:
        raise LevelError(f"board has {h} rows (1 to {MAX_SIZE} allowed)")
    w = len(rows[0])
    if not 1 <= w <= MAX_SIZE or any(len(r) != w for r in rows):
        raise LevelError("rows of unequal length or wider than 9")
    cells = [(x, y) for y in range(h) for x in range(w) if rows[y][x] != "."]
    if len(cells) < 20:
        raise LevelError(f"only {len(cells)} playable cells")
    # The board's touch rectangle spans its widest row and its tallest column. Every cell must fall inside it,
    # so some row has to reach from the leftmost to the rightmost cell, and some column from top to bottom.
    xs = [x for x, _ in cells]
    ys = [y for _, y in cells]
    row_span = max(max(x for x, y in cells if y == r) - min(x for x, y in cells if y == r) + 1 for r in set(ys))
    col_span = max(max(y for x, y in cells if x == c) - min(y for x, y in cells if x == c) + 1 for c in set(xs))
    if row_span != max(xs) - min(xs) + 1 or col_span != max(ys) - min(ys) + 1:
        raise LevelError("some cells lie outside the board's touch rectangle (no row or column spans the board)")
    return len(cells)


# ---- writing ----

CANDY_NAMES = ["red", "orange", "yellow", "green", "blue", "purple"]
KIND_NAMES = ["", " horizontal line", " vertical line", " bomb"]


def csv_rows(grid):
    return ",\n".join(",".join(str(v) for v in row) for row in grid)


def tmx_text(level, rows, candy, has_candy):
    h, w = len(rows), len(rows[0])
    title = [[1 if ch != "." else 0 for ch in row] for row in rows]
    tiles = ['   <tile id="0"><properties><property name="kind" value="colour bomb"/></properties></tile>']
    for k in range(4):
        for c in range(6):
            tiles.append(f'   <tile id="{1 + k * 6 + c}"><properties><property name="kind" '
                         f'value="{CANDY_NAMES[c]}{KIND_NAMES[k]}"/></properties></tile>')
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
        f'width="{w}" height="{h}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
        f'nextlayerid="{3 if has_candy else 2}" nextobjectid="1">',
        ' <properties>',
        f'  <property name="level" type="int" value="{level}"/>',
        ' </properties>',
        f' <tileset firstgid="1" name="board" tilewidth="{TILE}" tileheight="{TILE}" tilecount="1" columns="1">',
        f'  <image source="board_tiles.png" width="{TILE}" height="{TILE}"/>',
        ' </tileset>',
        f' <tileset firstgid="{COLOUR_BOMB}" name="candy" tilewidth="{TILE}" tileheight="{TILE}" '
        f'tilecount="25" columns="25">',
        f'  <image source="candy_tiles.png" width="{25 * TILE}" height="{TILE}"/>',
        *tiles,
        ' </tileset>',
        f' <layer id="1" name="title" width="{w}" height="{h}">',
        '  <data encoding="csv">',
        csv_rows(title),
        '</data>',
        ' </layer>',
    ]
    if has_candy:
        masked = [[candy[y][x] if rows[y][x] != "." else 0 for x in range(w)] for y in range(h)]
        out += [
            f' <layer id="2" name="candy" width="{w}" height="{h}">',
            '  <data encoding="csv">',
            csv_rows(masked),
            '</data>',
            ' </layer>',
        ]
    out.append('</map>')
    return "\n".join(out) + "\n"


def write_tile_pictures(map_dir, palette):
    """Editor-only pictures for the two tile sets; the game reads dx.png, candy.png and candy_bomb.png itself."""
    try:
        from PIL import Image
    except ImportError:
        Image = None
    dx, sheet, bomb = (os.path.join(map_dir, n) for n in ("dx.png", "candy.png", "candy_bomb.png"))
    if Image and all(os.path.exists(p) for p in (dx, sheet, bomb)):
        Image.open(dx).convert("RGBA").crop((0, 0, TILE, TILE)).save(os.path.join(map_dir, "board_tiles.png"),
                                                                      optimize=True)
        strip = Image.new("RGBA", (25 * TILE, TILE))
        strip.paste(Image.open(bomb).convert("RGBA").resize((TILE, TILE)), (0, 0))
        src = Image.open(sheet).convert("RGBA")
        for k in range(4):
            for c in range(6):
                cell = src.crop((c * TILE, k * TILE, (c + 1) * TILE, (k + 1) * TILE))
                strip.paste(cell, ((1 + k * 6 + c) * TILE, 0))
        strip.save(os.path.join(map_dir, "candy_tiles.png"), optimize=True)
        return
    # Without the game's pictures, flat placeholders in the palette's colours keep the maps editable.
    print("make_levels: candy pictures not found, writing placeholder tile pictures", file=sys.stderr)
    cream = hex_rgb(palette.get("panel", "#FFF4DC")) if palette else (255, 244, 220)
    write_png(os.path.join(map_dir, "board_tiles.png"), TILE, TILE, bytes(list(cream) + [255]) * TILE * TILE)
    colours = [hex_rgb(c["rgb"]) for c in palette["candies"]] if palette else [(200, 60, 60)] * 6
    px = bytearray(25 * TILE * TILE * 4)
    for t in range(25):
        rgb = (240, 240, 240) if t == 0 else colours[(t - 1) % 6]
        for y in range(TILE):
            for x in range(TILE):
                inset = 4 + (t - 1) // 6 * 4 if t else 2
                on = inset <= x < TILE - inset and inset <= y < TILE - inset
                i = (y * 25 * TILE + t * TILE + x) * 4
                px[i:i + 4] = bytes(list(rgb) + [255 if on else 0])
    write_png(os.path.join(map_dir, "candy_tiles.png"), 25 * TILE, TILE, px)


def main(argv):
    import json
    repo = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
    out_assets = argv[1] if len(argv) > 1 else os.path.join(repo, "assets")
    map_dir = os.path.join(out_assets, "map")
    os.makedirs(map_dir, exist_ok=True)
    palette_path = os.path.join(HERE, "..", "palette.json")
    palette = json.load(open(palette_path)) if os.path.exists(palette_path) else None

    entries = parse(os.path.join(HERE, "levels.txt"))
    missing = [n for n in range(1, 101) if n not in entries]
    extra = [n for n in entries if not 1 <= n <= 100]
    if missing or extra:
        print(f"make_levels: levels missing {missing} or out of range {extra}", file=sys.stderr)
        return 1
    failed = False
    committed_dir = os.path.join(repo, "assets", "map")
    for n in range(1, 101):
        if entries[n]["shape"] == ["tiled"]:
            # Edited in Tiled: the committed map is the source, kept byte for byte (checked by `kelvo levels check`).
            committed = os.path.join(committed_dir, f"{n}.tmx")
            if not os.path.exists(committed):
                print(f"make_levels: level {n} is marked tiled but {committed} does not exist", file=sys.stderr)
                failed = True
            elif os.path.realpath(map_dir) != os.path.realpath(committed_dir):
                shutil.copyfile(committed, os.path.join(map_dir, f"{n}.tmx"))
            print(f"level {n:3d}: kept as edited in Tiled")
            continue
        try:
            rows = build_rows(entries[n])
            cells = check_board(rows)
            candy, has_candy = place_candies(n, rows, entries[n]["specials"])
        except LevelError as e:
            print(f"make_levels: level {n} (levels.txt line {entries[n]['line']}): {e}", file=sys.stderr)
            failed = True
            continue
        with open(os.path.join(map_dir, f"{n}.tmx"), "w", encoding="utf-8", newline="\n") as f:
            f.write(tmx_text(n, rows, candy, has_candy))
        specials = sum(1 for row in candy for v in row if v)
        print(f"level {n:3d}: {len(rows[0])}x{len(rows)} cells {cells:2d} pre-placed {specials}")
    if failed:
        return 1
    write_tile_pictures(map_dir, palette)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
