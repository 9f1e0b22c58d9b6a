#!/usr/bin/env python3
"""Tunes the level boards in levels.txt toward the wanted pass rate of wanted.txt.

Usage: tune_levels.py KELVO --policy POLICY [--wanted FILE] [--levels A-B,C,...] [--runs N] [--jobs J]
                      [--choices C] [--tolerance P] [--confirm-seed S] [--keep-notches] [--write]

For each level it measures POLICY's pass rate (the middle player model, `--policy middle`, is what wanted.txt is
written for) with `KELVO sim` on the board levels.txt describes, then walks one way only. A board that is too hard
first loses holes this tool cut before, then gets pre-placed line candies, bombs and colour bombs (up to a cap for
its band; at the cap an added one may give way to a colour bomb), grows by mirrored pairs of cells in its notches
(with --keep-notches, no notch past half its holes) or gets a starting layer of candies. A board that is too easy
first loses cells this tool added, then specials it added, then gets mirrored pairs of holes, inside it and at its
edge in turn, or a starting layer. Each step measures a few boards and goes on from the nearest, judged from seed 1
and from a second seed (--confirm-seed) so that a lucky figure from one seed does not decide; the board nearest the
wanted rate on the walk is kept. A board on which the bot gets stuck, or that keeps reshuffling, is never chosen.
The specials a board was drawn with, its shape entry and the level table are never changed (this tool's specials
are its + tokens); at most MOST_HOLES holes and MOST_CELLS cells are added. Without --write it prints the entries
it would write; with it, levels.txt is rewritten in place (run scripts/rerecord.sh afterwards to remake the maps
and what follows from them).

The wanted rate per level is read from wanted.txt (levels 1-67; DESIGN.md says where the curve comes from); past
level 67 no board reaches the fixed targets (docs/balance/table.txt writes down the arithmetic), so those levels
are left as they are.
"""
import argparse
import atexit
import csv
import functools
import heapq
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_levels as ml  # noqa: E402

LEVELS_TXT = os.path.join(HERE, "levels.txt")
WANTED_TXT = os.path.join(HERE, "wanted.txt")
LAST_TUNED = 67


class WantedError(Exception):
    pass


def read_wanted(path):
    """{level: rate} from a wanted-curve file: `LEVEL RATE` lines, # comments; every level 1-67 once."""
    wanted = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            try:
                level, rate = int(words[0]), float(words[1])
                if len(words) != 2 or not 1 <= level <= LAST_TUNED or not 0 <= rate <= 1 or level in wanted:
                    raise ValueError
            except (ValueError, IndexError):
                raise WantedError(f"{path}:{number}: want 'LEVEL RATE', a level 1-{LAST_TUNED} once, a rate 0-1")
            wanted[level] = rate
    missing = [n for n in range(1, LAST_TUNED + 1) if n not in wanted]
    if missing:
        raise WantedError(f"{path}: no rate for level {missing[0]}")
    return wanted


class Board:
    """One level's entry: shape tokens (this tool's hole:X,Y and cell:X,Y at the end), specials, ascii rows."""

    def __init__(self, level, entry):
        self.level = level
        self.shape = list(entry["shape"])
        self.specials = list(entry["specials"])
        self.rows = list(entry["rows"])

    def copy(self):
        return Board(self.level, {"shape": self.shape, "specials": self.specials, "rows": self.rows})

    def entry(self):
        return {"shape": self.shape, "specials": self.specials, "rows": self.rows}

    def header(self):
        text = f"{self.level}: {' '.join(self.shape)}"
        if self.specials:
            text += " ; " + " ".join(self.specials)
        return text

    def counts(self, which="all"):
        """Specials by kind: "all", the board's "own" (drawn with it) or those this tool "added" (+ tokens)."""
        out = {}
        for tok in self.specials:
            added = tok.startswith("+")
            if tok.startswith("layer:") or (which == "own" and added) or (which == "added" and not added):
                continue
            kind = tok.lstrip("+")
            out[kind[0]] = out.get(kind[0], 0) + int(kind[1:])
        return out

    def set_counts(self, counts):
        """Sets the specials by kind; what exceeds the board's own is written as this tool's (+ tokens), each
        beside the own token of its kind, so that the generator places them in the same order as a merged count."""
        own = self.counts("own")
        if any(counts.get(k, 0) < n for k, n in own.items()):
            raise ValueError("a board's own specials are never taken away")
        specials = []
        for k in "CBHV":
            if own.get(k):
                specials.append(f"{k}{own[k]}")
            if counts.get(k, 0) > own.get(k, 0):
                specials.append(f"+{k}{counts[k] - own.get(k, 0)}")
        self.specials = specials + [t for t in self.specials if t.startswith("layer:")]

    def layer(self):
        """The seed of the board's starting layer, or None."""
        return next((int(t[6:]) for t in self.specials if t.startswith("layer:")), None)

    def set_layer(self, seed):
        self.specials = [t for t in self.specials if not t.startswith("layer:")]
        if seed is not None:
            self.specials.append(f"layer:{seed}")


def map_text(board):
    """The map for a board, or None when the generator refuses it."""
    try:
        rows = ml.build_rows(board.entry())
        ml.check_board(rows)
        candy, has_candy = ml.place_candies(board.level, rows, board.specials)
    except ml.LevelError:
        return None
    return ml.tmx_text(board.level, rows, candy, has_candy)


def specials_cap(level):
    """How many line candies and bombs a board may hold after this tool adds some: none while the first band
    teaches plain runs, four on the boards with the first holes, eight while the bands teach shapes, twelve where
    narrow and split boards need the help, more in the bands built around pre-placed specials. With
    --keep-notches a shaped board keeps its notches (keeps_outline), so specials, not cells, pay for a steep
    target there."""
    if level <= 10:
        return 0
    if level <= 20:
        return 4
    if level <= 40:
        return 8
    if level <= 60:
        return 12
    return 16


def colour_bombs_cap(level):
    """How many colour bombs a board may hold after this tool adds some (within specials_cap): none while the
    first two bands teach runs and holes, three from there on. A player meets the colour bomb from the first
    band, made by every run of five, so a pre-placed one asks nothing new; three of them, each one swap that
    clears one colour, a sixth of the board, still leave most of a steep target to the player's runs."""
    return 0 if level <= 20 else 3


# Starting layers offered at each step: seeds drawn from the level and the board, so a walk is repeatable.
LAYER_CHOICES = 24


def layers(board):
    """Boards with a starting layer of plain candies (make_levels' layer:N) in place of the random first fill or
    of the board's layer: some layers open with long runs and cascades, some with only a few short ones, so a
    layer moves a board's pass rate either way while its cells and specials stay as they are."""
    rng = random.Random(board.level * 7907 + len(board.shape) * 31 + len(board.specials) * 7 + (board.layer() or 0))
    for _ in range(LAYER_CHOICES):
        b = board.copy()
        b.set_layer(rng.randrange(1, 1000000))
        if map_text(b) is not None:
            yield b


# The most cells this tool cuts from or adds to one board, so that it keeps the outline it was drawn with.
MOST_HOLES = 18
MOST_CELLS = 18
# With --keep-notches, of each drawn notch at most half of its holes (rounded down) may be grown into cells.
NOTCH_FILLED_PART = 2
# Reshuffles a run may take on average (no board as drawn takes more than about 4).
MOST_RESHUFFLES_PER_RUN = 4.5
# What the walk counts a reshuffle a run as, in pass rate, when it chooses its next board: a sparse board nears
# the reshuffle limit fast, so of two boards about as near the wanted rate it goes on from the one that keeps
# more moves on the board and so has more steps left.
RESHUFFLE_COST = 0.04


def mirrored_pairs(board, rows, wanted, rank):
    """Boards with one more mirrored pair of cells turned to `wanted` ('.' or '#'), best ranked first; rank gives
    None for a cell not to use."""
    h, w = len(rows), len(rows[0])
    token = "hole" if wanted == "." else "cell"
    source = "#" if wanted == "." else "."
    rng = random.Random(board.level * 104729 + len(board.shape))
    cells = [(x, y) for y in range(h) for x in range(w)
             if rows[y][x] == source and x <= (w - 1) // 2 and rank(rows, x, y) is not None]
    rng.shuffle(cells)
    cells.sort(key=lambda c: rank(rows, c[0], c[1]), reverse=True)
    for x, y in cells:
        mx = w - 1 - x
        if rows[y][mx] != source:
            continue
        trial = board.copy()
        trial.shape = trial.shape + sorted({f"{token}:{x},{y}", f"{token}:{mx},{y}"})
        if map_text(trial) is not None:
            yield trial


def playable_neighbours(rows, x, y):
    h, w = len(rows), len(rows[0])
    return sum(1 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
               if 0 <= x + dx < w and 0 <= y + dy < h and rows[y + dy][x + dx] != ".")


def mine(board, prefix):
    """This tool's tokens of one kind (hole: or cell:) on a board."""
    return [t for t in board.shape if t.startswith(prefix)]


def drawn_rows(board):
    """The board as it was drawn: its shape entry without this tool's hole: and cell: tokens."""
    return ml.build_rows({"shape": [t for t in board.shape if not t.startswith(("hole:", "cell:"))],
                          "specials": board.specials, "rows": board.rows})


def notches(rows):
    """The drawn board's notches: each 4-connected group of holes (a cut corner, a split, a gap in an arm)."""
    h, w = len(rows), len(rows[0])
    seen, groups = set(), []
    for y in range(h):
        for x in range(w):
            if rows[y][x] != "." or (x, y) in seen:
                continue
            group, todo = set(), [(x, y)]
            seen.add((x, y))
            while todo:
                cx, cy = todo.pop()
                group.add((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < w and 0 <= ny < h and rows[ny][nx] == "." and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        todo.append((nx, ny))
            groups.append(group)
    return groups


def keeps_outline(board):
    """True while no notch of the drawn board has more than half of its holes (rounded down) grown into cells, so
    that a cross keeps its corners, a split board its split and a one-cell notch (the heart's top) stays whole:
    the cells this tool grows may round a notch off but never close it."""
    rows = ml.build_rows(board.entry())
    for group in notches(drawn_rows(board)):
        filled = sum(1 for x, y in group if rows[y][x] != ".")
        if filled > len(group) // NOTCH_FILLED_PART:
            return False
    return True


def take_back(board, prefix):
    """The board without the last of this tool's tokens of one kind and its mirror image (none for a cell on the
    mirror axis), or None."""
    tokens = mine(board, prefix)
    if not tokens:
        return None
    width = len(ml.build_rows(board.entry())[0])
    x, y = (int(v) for v in tokens[-1][len(prefix):].split(","))
    b = board.copy()
    b.shape.remove(tokens[-1])
    mirror = f"{prefix}{width - 1 - x},{y}"
    if mirror in b.shape:
        b.shape.remove(mirror)
    return b


def easier(board, keep_notches=False):
    """Boards one step easier, to choose from: without a pair of holes this tool cut; else with one more line
    candy, bomb or colour bomb (up to the band's caps; at the cap, one this tool added traded for a colour bomb),
    grown by a mirrored pair of cells, or with a starting layer, side by side, so that the walk takes whichever
    comes nearer. With keep_notches a cell goes only where its notch may still be rounded off."""
    back = take_back(board, "hole:")
    if back is not None:
        yield back
        return
    counts, added = board.counts(), board.counts("added")
    bombs_room = counts.get("C", 0) < colour_bombs_cap(board.level)
    if sum(counts.values()) < specials_cap(board.level):
        for kind in "HVBC" if bombs_room else "HVB":
            b = board.copy()
            more = dict(counts)
            more[kind] = more.get(kind, 0) + 1
            b.set_counts(more)
            yield b
    elif bombs_room:
        # At the cap, a line candy or bomb this tool added may give way to a colour bomb.
        for kind in (k for k in "HVB" if added.get(k)):
            b = board.copy()
            traded = dict(counts)
            traded[kind] -= 1
            traded["C"] = traded.get("C", 0) + 1
            b.set_counts(traded)
            yield b
    grown = iter(())
    if len(mine(board, "cell:")) < MOST_CELLS:
        rows = ml.build_rows(board.entry())
        # Cells with the most playable neighbours first: they fill the inner corner of a notch, so the board keeps
        # its outline longest; with keep_notches no notch loses more than half its holes.
        grown = (b for b in mirrored_pairs(board, rows, "#", lambda r, x, y: playable_neighbours(r, x, y) or None)
                 if not keep_notches or keeps_outline(b))
    # Grown boards and starting layers in turn, so that a few choices a step try both.
    for pair in itertools.zip_longest(grown, layers(board)):
        yield from (b for b in pair if b is not None)


def harder(board):
    """Boards one step harder, to choose from: without a pair of cells this tool grew; else with one fewer of the
    specials this tool added, with a mirrored pair of single holes, inside the board (cells whose four neighbours
    are playable: they break up long runs) and at its edge (which changes scores less but leaves the inside whole),
    or with a starting layer, in turn. The specials a board was drawn with stay: they are what its band teaches."""
    back = take_back(board, "cell:")
    if back is not None:
        yield back
        return
    # Fewer of the specials this tool added (never the board's own) first.
    counts, added = board.counts(), board.counts("added")
    for kind in (k for k in "CBHV" if added.get(k)):
        b = board.copy()
        fewer = dict(counts)
        fewer[kind] -= 1
        b.set_counts(fewer)
        yield b
    inside = edge = iter(())
    if len(mine(board, "hole:")) < MOST_HOLES:
        rows = ml.build_rows(board.entry())
        inside = mirrored_pairs(board, rows, ".", lambda r, x, y: 0 if playable_neighbours(r, x, y) == 4 else None)
        edge = mirrored_pairs(board, rows, ".", lambda r, x, y: -playable_neighbours(r, x, y)
                              if playable_neighbours(r, x, y) < 4 else None)
    # In turn, so that a small board whose inner holes leave it without moves can still shrink at its edge, and
    # so that a few choices a step try a starting layer too.
    for trio in itertools.zip_longest(inside, edge, layers(board)):
        yield from (b for b in trio if b is not None)


class Simulator:
    def __init__(self, kelvo, runs, policy, jobs=6, seed=1):
        self.kelvo = kelvo
        self.seed = seed
        self.runs = runs
        self.policy = policy
        self.jobs = jobs
        self.work = tempfile.mkdtemp(prefix="kelvo-tune-")
        atexit.register(shutil.rmtree, self.work, True)
        os.makedirs(os.path.join(self.work, "map"), exist_ok=True)
        self.cache = {}
        self.shuffles = {}

    def reshuffles(self, board):
        """Reshuffles a run on a board measured before (0 for one not measured)."""
        return self.shuffles.get(map_text(board), 0.0)

    def pass_rate(self, board):
        text = map_text(board)
        if text is None:
            return None
        if text in self.cache:
            return self.cache[text]
        with open(os.path.join(self.work, "map", f"{board.level}.tmx"), "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(self.work, "out")
        subprocess.run([self.kelvo, "sim", "--levels", str(board.level), "--runs", str(self.runs), "--policy",
                        self.policy, "--seed", str(self.seed), "--jobs", str(self.jobs), "--assets", self.work,
                        "--out", out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(out, "levels.csv"), newline="") as f:
            row = next(csv.DictReader(f))
        rate = float(row["pass_rate"])
        self.shuffles[text] = int(row["reshuffles"]) / int(row["runs"])
        # A board that gets stuck, or so sparse that it keeps running out of moves, is no candidate however it
        # scores: the player would watch reshuffles instead of playing.
        if int(row["stuck"]) > 0 or int(row["reshuffles"]) > MOST_RESHUFFLES_PER_RUN * int(row["runs"]):
            rate = None
        self.cache[text] = rate
        return rate


def without_mine(board):
    """The board without any of this tool's holes and cells: its shape entry as drawn, its specials as they are."""
    b = board.copy()
    b.shape = [t for t in b.shape if not t.startswith(("hole:", "cell:"))]
    return b


def distance(board, rate, want, confirm=None):
    """How far a measured board is from the wanted rate: with a second simulator (another seed), the farther of
    its two rates, so that a board picked among many for a lucky figure from one seed is not the one kept."""
    if rate is None:
        return float("inf")
    far = abs(rate - want)
    if confirm is not None and far < float("inf"):
        again = confirm.pass_rate(board)
        far = float("inf") if again is None else max(far, abs(again - want))
    return far


def nearest(measured, want, confirm=None):
    """The (rate, board) to walk on from, of (key, rate, board) measured from one seed: the least key, where with
    a second simulator a board's key also counts how far its rate from the other seed is. The other seed is
    asked only of the boards that could still come first, nearest first."""
    heap = [(key, i, False, rate, b) for i, (key, rate, b) in enumerate(measured)]
    heapq.heapify(heap)
    while True:
        key, i, confirmed, rate, b = heapq.heappop(heap)
        if confirmed or confirm is None:
            return rate, b
        again = distance(b, rate, want, confirm) - abs(rate - want)
        heapq.heappush(heap, (key + again, i, True, rate, b))


def tune(board, sim, tolerance, want, most_steps=24, choices=6, keep_notches=False, confirm=None):
    """Walks toward the wanted rate twice, from the board as it is (with keep_notches, with no more of its grown
    cells than its notches allow) and from its drawn shape without this tool's holes and cells, and keeps the
    nearer end: a walk cannot take back a hole it cut long ago for a better one elsewhere, a fresh walk can.
    The board as it is stays unless a board nearer the wanted rate is found (nearer from both seeds, with
    confirm)."""
    while keep_notches and not keeps_outline(board):
        board = take_back(board, "cell:")
    ends = [walk(board, sim, tolerance, want, most_steps, choices, keep_notches, confirm)]
    drawn = without_mine(board)
    near = distance(ends[0][0], ends[0][1], want, confirm) <= tolerance
    if drawn.header() != board.header() and not near:
        ends.append(walk(drawn, sim, tolerance, want, most_steps, choices, keep_notches, confirm))
    measured = [e for e in ends if e[1] is not None]
    best, best_rate = min(measured, key=lambda e: distance(e[0], e[1], want, confirm)) if measured else ends[0]
    return best, best_rate, want


def walk(board, sim, tolerance, want, most_steps, choices, keep_notches=False, confirm=None):
    """Walks from the board toward the wanted rate, one step at a time; each step measures up to `choices`
    boards (the places a hole, a cell, a special or a starting layer can go change a board a lot) and goes on
    from the nearest. Gives the board nearest the wanted rate on the way (by `distance`) and its rate."""
    rate = sim.pass_rate(board)
    if rate is None:
        # A board this tool made earlier that would no longer be accepted: start again from it without its own
        # holes and cells.
        board = without_mine(board)
        rate = sim.pass_rate(board)
    best, best_rate = board, rate
    best_far = distance(board, rate, want, confirm)
    if rate is None or best_far <= tolerance:
        return best, best_rate
    going_easier = rate < want
    step = functools.partial(easier, keep_notches=keep_notches) if going_easier else harder
    reshuffles = getattr(sim, "reshuffles", lambda b: 0.0)

    def keep_if_nearer(candidate, r):
        nonlocal best, best_rate, best_far
        if r is not None and abs(r - want) < best_far:
            far = distance(candidate, r, want, confirm)
            if far < best_far:
                best, best_rate, best_far = candidate, r, far

    current = board
    for _ in range(most_steps):
        measured = []
        for candidate in itertools.islice(step(current), choices):
            r = sim.pass_rate(candidate)
            if r is not None:
                measured.append((abs(r - want) + RESHUFFLE_COST * reshuffles(candidate), r, candidate))
                keep_if_nearer(candidate, r)
        if not measured:
            break
        r, current = nearest(measured, want, confirm)
        if best_far <= tolerance:
            break
        if (going_easier and r > want) or (not going_easier and r < want):
            # Crossed the wanted rate: one step the other way from the crossing board may land between the two
            # (a pair of holes taken back can be worth 25 points; another pair elsewhere less).
            back = harder if going_easier else functools.partial(easier, keep_notches=keep_notches)
            for candidate in itertools.islice(back(current), 2 * choices):
                keep_if_nearer(candidate, sim.pass_rate(candidate))
            break
    return best, best_rate


def rewrite(path, boards):
    """Replaces the header line of each tuned level; comments and ascii rows stay as they are."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        m = re.match(r"^(\d+):", line)
        if m and int(m.group(1)) in boards:
            lines[i] = boards[int(m.group(1))].header()
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def percent(rate):
    return "  stuck" if rate is None else f"{rate:6.1%}"


def main(argv):
    ap = argparse.ArgumentParser(description="Tunes levels.txt toward the wanted pass rate of wanted.txt.")
    ap.add_argument("kelvo", help="the kelvo program (its sim command measures the boards)")
    ap.add_argument("--policy", required=True, help="the kelvo sim policy to measure with (wanted.txt: middle)")
    ap.add_argument("--wanted", default=WANTED_TXT, help="the wanted curve (default: wanted.txt beside this tool)")
    ap.add_argument("--levels", default=f"1-{LAST_TUNED}")
    ap.add_argument("--runs", type=int, default=1000, help="runs a board (the balance report's 1,000)")
    ap.add_argument("--jobs", type=int, default=6, help="kelvo sim's threads (the machine is shared)")
    ap.add_argument("--choices", type=int, default=48, help="boards measured at each step of the walk")
    ap.add_argument("--tolerance", type=float, default=0.05)
    ap.add_argument("--confirm-seed", type=int, default=2,
                    help="measures each changed board again from this seed: a board chosen among many for its "
                         "rate from seed 1 should reach about the same from another (0: off)")
    ap.add_argument("--keep-notches", action="store_true",
                    help="grow no drawn notch past half its holes (off: cells may fill a notch)")
    ap.add_argument("--write", action="store_true")
    args = ap.parse_args(argv[1:])
    levels = []
    for part in args.levels.split(","):
        m = re.match(r"^(\d+)(?:-(\d+))?$", part)
        if not m:
            ap.error("--levels takes N, A-B or a list of them: 18,34,60-66")
        levels += range(int(m.group(1)), int(m.group(2) or m.group(1)) + 1)
    try:
        wanted = read_wanted(args.wanted)
    except (OSError, WantedError) as e:
        ap.error(str(e))
    entries = ml.parse(LEVELS_TXT)
    sim = Simulator(args.kelvo, args.runs, args.policy, args.jobs)
    confirm = Simulator(args.kelvo, args.runs, args.policy, args.jobs, seed=args.confirm_seed)
    changed = {}
    for level in sorted(set(lv for lv in levels if 1 <= lv <= LAST_TUNED)):
        if entries[level]["shape"] == ["tiled"]:
            continue  # edited by hand in Tiled: its map is its own source
        board = Board(level, entries[level])
        before = sim.pass_rate(board)
        best, rate, want = tune(board, sim, args.tolerance, wanted[level], choices=args.choices,
                                keep_notches=args.keep_notches, confirm=confirm if args.confirm_seed else None)
        mark = "" if best.header() == board.header() else "  -> " + best.header()
        again = ""
        if mark and args.confirm_seed:
            again = f"  (seed {args.confirm_seed}: {percent(confirm.pass_rate(best)).strip()})"
        print(f"level {level:3d}: wanted {want:6.1%}  was {percent(before)}  now {percent(rate)}{again}{mark}",
              flush=True)
        if best.header() != board.header():
            changed[level] = best
    if args.write and changed:
        rewrite(LEVELS_TXT, changed)
        print(f"levels.txt: {len(changed)} entries rewritten", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
