#!/usr/bin/env python3
"""The level tuner's steps and walk, and its measurement through the real simulator.

Usage: tune_levels_test.py KELVO_BINARY
"""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assets", "levels"))
import tune_levels as tl  # noqa: E402

KELVO = None


def board(level, shape, specials=()):
    return tl.Board(level, {"shape": shape.split(), "specials": list(specials), "rows": []})


def cells_of(b):
    rows = tl.ml.build_rows(b.entry())
    return {(x, y) for y, row in enumerate(rows) for x, ch in enumerate(row) if ch != "."}


class Steps(unittest.TestCase):
    def test_easier_offers_a_special_of_each_kind_up_to_the_band_cap_beside_layers_and_grown_cells(self):
        # Level 50 may hold twelve specials: one more of each kind is offered per step (written as the tool's own
        # + tokens beside the board's), then starting layers, then grown boards.
        b = board(50, "rect 9 9 cut:4,0,1,9", ["H2", "B1"])
        offered = list(tl.easier(b))
        self.assertEqual([c.specials for c in offered[:4]],
                         [["B1", "H2", "+H1"], ["B1", "H2", "+V1"], ["B1", "+B1", "H2"], ["+C1", "B1", "H2"]])
        layered = [c for c in offered[4:] if c.layer() is not None]
        self.assertEqual(len(layered), tl.LAYER_CHOICES)
        self.assertTrue(all(c.shape == b.shape for c in layered))
        grown = [c for c in offered[4:] if c.layer() is None]
        self.assertTrue(grown and all(c.specials == ["H2", "B1"] for c in grown))
        for g in grown:
            added = cells_of(g) - cells_of(b)
            self.assertTrue(added and all((8 - x, y) in added for x, y in added), g.header())
        # Up to level 10 no special is added, and a full rectangle has nowhere to grow: only layers are left.
        self.assertTrue(all(c.layer() is not None for c in tl.easier(board(8, "rect 9 9"))))

    def test_at_the_cap_an_added_special_gives_way_to_a_colour_bomb_and_the_own_ones_stay(self):
        full = board(50, "rect 9 9", ["H2", "+H4", "+B6"])
        traded = [c.specials for c in tl.easier(full) if c.layer() is None][:2]
        self.assertEqual(traded, [["+C1", "+B6", "H2", "+H3"], ["+C1", "+B5", "H2", "+H4"]])
        # Three colour bombs are the most; none before level 21.
        self.assertFalse([c for c in tl.easier(board(50, "rect 9 9", ["+C3", "H2", "+H7"])) if "C" in str(c.counts())
                          and c.counts()["C"] > 3])
        self.assertNotIn("C", str([c.specials for c in tl.easier(board(18, "rect 9 9", ["H1"]))]))
        # Harder first drops one of the tool's specials of each kind, never the board's own.
        fewer = [c.specials for c in tl.harder(board(50, "rect 9 9", ["+C1", "H2", "+H1"]))][:2]
        self.assertEqual(fewer, [["H2", "+H1"], ["+C1", "H2"]])
        self.assertEqual([c for c in tl.harder(board(50, "rect 9 9", ["H2"])) if c.counts() != {"H": 2}], [])
        with self.assertRaises(ValueError):
            board(50, "rect 9 9", ["H2"]).set_counts({"H": 1})

    def test_with_keep_notches_grown_cells_never_close_a_notch(self):
        # Grown as far as it goes, each notch keeps at least half its holes: the cross's 2 x 2 corners lose two
        # cells each, a one-cell notch none, and a split column of nine four. Without the option the one-cell
        # notch is grown into a cell.
        for level, shape, most in ((21, "cross 9 9 5", {4: 2}), (37, "rect 9 9 cut:4,0,1,1", {1: 0}),
                                   (41, "rect 9 9 cut:4,0,1,9", {9: 4})):
            b = board(level, shape, ["H16"])
            while (grown := next((c for c in tl.easier(b, keep_notches=True) if c.layer() is None), None)):
                b = grown
            drawn = tl.drawn_rows(b)
            rows = tl.ml.build_rows(b.entry())
            for group in tl.notches(drawn):
                filled = sum(1 for x, y in group if rows[y][x] != ".")
                self.assertEqual(filled, most[len(group)], b.header())
        open_notch = board(37, "rect 9 9 cut:4,0,1,1", ["H16"])
        self.assertIn("37: rect 9 9 cut:4,0,1,1 cell:4,0 ; H16", [g.header() for g in tl.easier(open_notch)])
        # A board grown past the cap before is cut back to it before the walk goes on, and left as it is
        # without the option.
        over = board(37, "rect 9 9 cut:4,0,1,1 cell:4,0")
        self.assertFalse(tl.keeps_outline(over))
        best, _, _ = tl.tune(over, FakeSimulator(), tolerance=0.02, want=1.0, keep_notches=True)
        self.assertEqual(best.header(), "37: rect 9 9 cut:4,0,1,1")
        best, _, _ = tl.tune(over, FakeSimulator(), tolerance=0.02, want=1.0)
        self.assertEqual(best.header(), over.header())

    def test_steps_take_back_their_own_changes_first(self):
        holed = board(30, "cross 9 9 5 hole:4,5 hole:2,4 hole:6,4")
        self.assertEqual([b.header() for b in tl.easier(holed)], ["30: cross 9 9 5 hole:4,5"])
        grown = board(30, "cross 9 9 5 cell:1,1 cell:7,1")
        self.assertEqual([b.header() for b in tl.harder(grown)], ["30: cross 9 9 5"])
        # A hole on the mirror axis goes alone, even after a pair on the same row.
        axis = board(30, "cross 9 9 5 hole:3,5 hole:5,5 hole:4,5")
        self.assertEqual([b.header() for b in tl.easier(axis)], ["30: cross 9 9 5 hole:3,5 hole:5,5"])

    def test_harder_cuts_mirrored_holes_and_keeps_the_specials(self):
        b = board(40, "rect 9 9", ["B1"])
        candidates = list(tl.harder(b))
        self.assertTrue(candidates)
        for c in candidates:
            if c.layer() is not None:
                self.assertEqual((c.shape, c.counts()), (b.shape, {"B": 1}))
                continue
            cut = cells_of(b) - cells_of(c)
            self.assertTrue(cut and all((8 - x, y) in cut for x, y in cut), c.header())
            self.assertEqual(c.specials, ["B1"])
        capped = board(40, "rect 9 9 " + " ".join(f"hole:{x},4" for x in range(tl.MOST_HOLES)))
        self.assertTrue(all(c.layer() is not None for c in tl.harder(capped)))


class Generator(unittest.TestCase):
    def candies(self, level, shape, specials):
        b = board(level, shape, specials)
        rows = tl.ml.build_rows(b.entry())
        return rows, tl.ml.place_candies(level, rows, b.specials)[0]

    def test_a_layer_fills_every_free_cell_without_a_ready_made_run_and_the_same_from_the_same_seed(self):
        rows, candy = self.candies(40, "rect 9 9 hole:4,4", ["B2", "+C1", "layer:7"])
        h, w = len(rows), len(rows[0])
        self.assertTrue(all(candy[y][x] for y in range(h) for x in range(w) if rows[y][x] != "."))
        self.assertEqual(candy[4][4], 0)
        self.assertFalse(any(tl.ml.makes_run(candy, x, y, w, h) for y in range(h) for x in range(w) if candy[y][x]))
        self.assertEqual(candy, self.candies(40, "rect 9 9 hole:4,4", ["B2", "+C1", "layer:7"])[1])
        self.assertNotEqual(candy, self.candies(40, "rect 9 9 hole:4,4", ["B2", "+C1", "layer:8"])[1])

    def test_the_tools_specials_land_where_the_same_merged_count_would(self):
        # The maps written before the tool marked its own specials stay byte for byte the same.
        self.assertEqual(self.candies(60, "rect 8 9", ["B1", "+B1", "H1", "+H3", "V1", "+V2"]),
                         self.candies(60, "rect 8 9", ["B2", "H4", "V3"]))


class FakeSimulator:
    """Each hole takes 5 points off the pass rate; more than ten holes make a board that gets stuck."""

    def pass_rate(self, b):
        holes = len(tl.mine(b, "hole:"))
        return None if holes > 10 else 1.0 - 0.05 * holes


class Walk(unittest.TestCase):
    def test_walks_to_the_nearest_accepted_board(self):
        # 51 % wanted: ten holes (50 %) are the nearest.
        best, rate, want = tl.tune(board(40, "rect 9 9"), FakeSimulator(), tolerance=0.02, want=0.51)
        self.assertAlmostEqual(want, 0.51)
        self.assertEqual(len(tl.mine(best, "hole:")), 10, best.header())
        self.assertAlmostEqual(rate, 0.5)
        # 8 % wanted, which only stuck boards would reach: the walk ends at the last accepted board.
        best, rate, _ = tl.tune(board(64, "rect 9 9"), FakeSimulator(), tolerance=0.02, want=0.08)
        self.assertEqual(len(tl.mine(best, "hole:")), 10, best.header())
        self.assertAlmostEqual(rate, 0.5)


class RowFourSimulator:
    """A hole in row 4 takes 10 points off, any other 5; a board with more than six holes gets stuck."""

    def pass_rate(self, b):
        holes = tl.mine(b, "hole:")
        row4 = sum(1 for t in holes if t.endswith(",4"))
        return None if len(holes) > 6 else 1.0 - 0.10 * row4 - 0.05 * (len(holes) - row4)


class FreshWalk(unittest.TestCase):
    def test_a_board_whose_old_holes_block_the_way_is_walked_again_from_its_drawn_shape(self):
        # Six holes outside row 4 (70 %) leave no room for a seventh; from the drawn rectangle three pairs in row 4
        # reach the wanted 40 %.
        start = board(40, "rect 9 9 hole:1,1 hole:7,1 hole:1,2 hole:7,2 hole:1,3 hole:7,3")
        best, rate, _ = tl.tune(start, RowFourSimulator(), tolerance=0.02, want=0.40, choices=60)
        self.assertAlmostEqual(rate, 0.40)
        holes = tl.mine(best, "hole:")
        self.assertTrue(len(holes) == 6 and all(t.endswith(",4") for t in holes), best.header())


class SteppedSimulator:
    """A pair of holes in row 4 takes 25 points off, a pair anywhere else 5: steps too coarse to land near 62 %."""

    def pass_rate(self, b):
        holes = tl.mine(b, "hole:")
        row4 = sum(1 for t in holes if t.endswith(",4"))
        return 0.9 - 0.25 * (row4 // 2) - 0.05 * ((len(holes) - row4) // 2)


class CrossingWalk(unittest.TestCase):
    def test_a_walk_that_crosses_the_wanted_rate_tries_one_step_back(self):
        start = board(40, "rect 9 9 hole:1,4 hole:7,4 hole:2,4 hole:6,4")
        best, rate, _ = tl.tune(start, SteppedSimulator(), tolerance=0.02, want=0.62)
        # Taking back a row-4 pair gives 65 % (past 62 %); one pair elsewhere from there gives 60 %, the nearest.
        holes = tl.mine(best, "hole:")
        self.assertEqual(sum(1 for t in holes if t.endswith(",4")), 2, best.header())
        self.assertEqual(len(holes), 4, best.header())
        self.assertAlmostEqual(rate, 0.60)


class LuckySimulator:
    """Each hole takes 5 points off 90 %; a starting layer on a board without holes reads as 40 % from seed 1 only
    (a lucky figure), and does nothing from seed 2."""

    def __init__(self, seed):
        self.seed = seed

    def pass_rate(self, b):
        holes = len(tl.mine(b, "hole:"))
        if b.layer() is not None and not holes and self.seed == 1:
            return 0.40
        return 0.9 - 0.05 * holes


class ConfirmedWalk(unittest.TestCase):
    def test_a_board_lucky_from_one_seed_only_is_not_kept(self):
        start = board(40, "rect 9 9")
        best, rate, _ = tl.tune(start, LuckySimulator(1), tolerance=0.02, want=0.40, choices=60)
        self.assertIsNotNone(best.layer())
        best, rate, _ = tl.tune(start, LuckySimulator(1), tolerance=0.02, want=0.40, choices=60,
                                confirm=LuckySimulator(2))
        self.assertIsNone(best.layer(), best.header())
        self.assertAlmostEqual(rate, 0.40)


class Wanted(unittest.TestCase):
    def test_the_shipped_curve_covers_every_tuned_level_and_bad_files_are_one_line(self):
        wanted = tl.read_wanted(tl.WANTED_TXT)
        self.assertEqual(sorted(wanted), list(range(1, tl.LAST_TUNED + 1)))
        self.assertTrue(all(0 < r <= 1 for r in wanted.values()))
        for text, says in (("1 0.9\n1 0.8\n", ":2: want"), ("1 1.5\n", ":1: want"), ("1 0.9\n", "no rate for level 2"),
                           ("x\n", ":1: want")):
            path = os.path.join(tempfile.mkdtemp(), "wanted.txt")
            with open(path, "w") as f:
                f.write(text)
            with self.assertRaises(tl.WantedError) as e:
                tl.read_wanted(path)
            self.assertIn(says, str(e.exception))


class Measure(unittest.TestCase):
    def test_the_simulator_measures_a_board(self):
        sim = tl.Simulator(KELVO, runs=40, policy="middle", jobs=2)
        self.assertEqual(sim.pass_rate(board(1, "rect 6 6")), 1.0)
        self.assertEqual(sim.pass_rate(board(100, "rect 5 5")), 0.0)
        self.assertIsNone(sim.pass_rate(board(100, "rect 2 2")))  # the generator refuses a board this small


if __name__ == "__main__":
    KELVO = sys.argv.pop(1)
    unittest.main()
