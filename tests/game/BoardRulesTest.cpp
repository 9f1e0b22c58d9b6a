// Unit tests of the engine-free board rules: GID scheme, runs, clearing plans, blasts, fall, moves, geometry.
#include "board/BoardRules.h"
#include "BoardText.h"
#include "board/TilePostion.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kelvo;
using namespace kelvo::board;
using kelvo::testing::boardFromText;
using kelvo::testing::stillBoard;

namespace {

// A random source replaying fixed values, then zeros.
RandomSource replay(std::deque<long> values) {
    auto q = std::make_shared<std::deque<long>>(std::move(values));
    return [q]() -> long {
        if (q->empty()) {
            return 0;
        }
        const long v = q->front();
        q->pop_front();
        return v;
    };
}

Board withRow(Board b, int y, std::initializer_list<int> gids) {
    int x = 0;
    for (int g : gids) {
        b.setCell({x, y}, g == 0 ? 0 : 1);
        b.set({x, y}, g);
        ++x;
    }
    return b;
}

}  // namespace

TEST(GidScheme, KindsBasesAndColours) {
    struct Case {
        int gid, kind, base;
    };
    const Case cases[] = {
        {0, 4, 0},   {-1, 4, -1}, {28, 4, 28}, {29, 0, 29}, {34, 0, 34}, {35, 1, 29}, {40, 1, 34},
        {41, 2, 29}, {46, 2, 34}, {47, 3, 29}, {52, 3, 34}, {53, 4, 53}, {27, 4, 27},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(candyTileType(c.gid, 29), c.kind) << c.gid;
        EXPECT_EQ(candySingleGid(c.gid, 29), c.base) << c.gid;
    }
    EXPECT_TRUE(isEqual(28, 34));  // the colour bomb has the colour of index 5
    EXPECT_TRUE(isEqual(29, 35));  // a line candy matches the plain candies of its colour
    EXPECT_FALSE(isEqual(29, 30));
    EXPECT_TRUE(isEqual(30, 36, 48));
    EXPECT_FALSE(isEqual(30, 36, 31));
}

TEST(GidScheme, NotNullAndThreeCellEquality) {
    Board b = boardFromText({"29 . e 29 29"});
    EXPECT_TRUE(tileIsNotNull(b, {0, 0}));
    EXPECT_FALSE(tileIsNotNull(b, {1, 0}));  // hole
    EXPECT_FALSE(tileIsNotNull(b, {2, 0}));  // emptied
    EXPECT_FALSE(tileIsNotNull(b, {9, 0}));
    EXPECT_FALSE(tileIsNotNull(b, {0, -1}));
    EXPECT_TRUE(isEqual(b, {0, 0}, {3, 0}, {4, 0}));
    EXPECT_FALSE(isEqual(b, {0, 0}, {2, 0}, {4, 0}));
    EXPECT_FALSE(isEqual(b, {0, 0}, {3, 0}, {9, 0}));
}

TEST(TilePostionTest, TruncatesTowardZero) {
    EXPECT_EQ(TilePostion(3.9f, -0.5f), TilePostion(3, 0));
    EXPECT_EQ(TilePostion(-1.5f, 8.99f), TilePostion(-1, 8));
    EXPECT_EQ(TilePostion(), TilePostion(0, 0));
    const TilePostion far(1e30f, -1e30f);  // pinned outside the grid, no undefined conversion
    EXPECT_FALSE(isInMap(far));
}

TEST(RunSearch, RowsColumnsHolesAndEmptiedCells) {
    // Row 4: remainders 1, 2, 0, 0, 0, 1 -- a plain 30 and a horizontal line 36 are one colour.
    Board b = withRow(Board{}, 4, {31, 32, 30, 36, 30, 31});
    const TileList rx = findSameContinuousTileInX({3, 4}, b.candy);
    EXPECT_EQ(rx, (TileList{{3, 4}, {2, 4}, {4, 4}}));
    EXPECT_TRUE(checkIsCanMove({3, 4}, b.candy));

    // A hole ends a run even with the same colour beyond it.
    b = withRow(Board{}, 0, {30, 0, 30, 30, 31});
    EXPECT_EQ(findSameContinuousTileInX({2, 0}, b.candy), (TileList{{2, 0}, {3, 0}}));
    EXPECT_FALSE(checkIsCanMove({2, 0}, b.candy));

    // An emptied cell ends both runs through it.
    b = boardFromText({". 30 .", "30 e 30", ". 30 ."});
    EXPECT_EQ(findSameContinuousTileInX({0, 1}, b.candy).size(), 1u);
    EXPECT_EQ(findSameContinuousTileInY({1, 0}, b.candy).size(), 1u);

    // Column 3 from row 0: two colour bombs and a candy of colour 5 make a run of three.
    b = boardFromText({". . . 28", ". . . 28", ". . . 34", ". . . 29"});
    const TileList ry = findSameContinuousTileInY({3, 0}, b.candy);
    EXPECT_EQ(ry, (TileList{{3, 0}, {3, 1}, {3, 2}}));
    EXPECT_TRUE(checkIsCanMove({3, 0}, b.candy));
}

TEST(RunSearch, LineOfBareColourBombsIsNoMatch) {
    Board b = withRow(Board{}, 2, {28, 28, 28, 28});
    EXPECT_EQ(findSameContinuousTileInX({0, 2}, b.candy).size(), 4u);
    EXPECT_FALSE(checkIsCanMove({0, 2}, b.candy));
    EXPECT_FALSE(findCleanTile(b).has_value());
    // One removable cell in the line makes it a match again.
    b = withRow(Board{}, 2, {28, 28, 40});
    EXPECT_TRUE(checkIsCanMove({0, 2}, b.candy));
}

TEST(RunSearch, StartCellOrderIsColumnMajor) {
    EXPECT_FALSE(findCleanTile(stillBoard()).has_value());

    Board b = stillBoard();
    for (int i = 0; i < 3; ++i) {
        b.set({5 + i, 2}, 30);  // row run at columns 5-7 of row 2
        b.set({0, 6 + i}, 32);  // column run at rows 6-8 of column 0
    }
    ASSERT_FALSE(checkIsCanMove({0, 5}, b.candy));
    EXPECT_EQ(findCleanTile(b), TilePostion(0, 6));

    Board trial = b;
    trial.set({0, 6}, 29);  // a trial copy sees its own values only
    EXPECT_FALSE(checkIsCanMove({0, 6}, trial.candy));
    EXPECT_TRUE(checkIsCanMove({0, 6}, b.candy));
}

TEST(CleanPlan, SpecialsLeftAtTheStartCell) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        TilePostion start;
        std::size_t removed;
        int newGid;
    };
    const Case cases[] = {
        {"row of 3", {"31 31 31 32"}, {0, 0}, 3, 0},
        {"row of 4", {"31 31 37 31 32"}, {1, 0}, 4, 31 + 6},
        {"column of 4", {"30", "30", "30", "30", "31"}, {0, 0}, 4, 30 + 12},
        {"row of 5", {"33 33 33 39 45"}, {0, 0}, 5, 28},
        {"column of 6", {"33", "33", "33", "33", "33", "33"}, {0, 0}, 6, 28},
        {"cross at the start", {"32 31 32", "31 31 31", "32 31 32"}, {1, 1}, 5, 31 + 18},
        {"corner not at start", {"31 31 31", "31 32 32", "31 32 32"}, {1, 0}, 3, 0},
        // Colour bombs count toward a run's length, but a run earns a special only when three candies go.
        {"colour bomb lengthens a row of 3", {"34 34 34 28"}, {0, 0}, 3, 34 + 6},
        {"row of 5 with two colour bombs", {"34 28 34 28 34"}, {0, 0}, 3, 28},
        {"three colour bombs and the start", {"34", "28", "28", "28"}, {0, 0}, 1, 0},
        {"two colour bombs, two candies", {"34 34 28 28"}, {0, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        const Board b = boardFromText(c.rows);
        const CleanPlan plan = planCleanTile(b, c.start);
        EXPECT_EQ(plan.removed.size(), c.removed) << c.name;
        EXPECT_EQ(plan.newGid, c.newGid) << c.name;
    }
}

TEST(CleanPlan, CaughtSpecialsInListOrderAndColourBombKept) {
    // Row run 30 36 42 48 30: a horizontal line, a vertical line and a bomb caught; the bomb at column 4
    // of the column run is found after the row.
    const Board b = boardFromText({"30 36 42 48 30", ". . . . 48", ". . . . 30"});
    const CleanPlan plan = planCleanTile(b, {4, 0});
    EXPECT_EQ(plan.removed, (TileList{{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(plan.xLines, (TileList{{1, 0}}));
    EXPECT_EQ(plan.yLines, (TileList{{2, 0}}));
    EXPECT_EQ(plan.bombs, (TileList{{3, 0}, {4, 1}}));
    EXPECT_EQ(plan.newGid, 30 + 18);

    // The colour bomb in a run is passed over and stays.
    const Board withBomb = boardFromText({"34 28 34"});
    const CleanPlan p2 = planCleanTile(withBomb, {0, 0});
    EXPECT_EQ(p2.removed, (TileList{{0, 0}, {2, 0}}));

    // Start cell holding the colour bomb: a run of 4 through it earns a line, but the bomb stays and no
    // special is written over it.
    const Board bombStart = boardFromText({"28 34 34 40"});
    const CleanPlan p3 = planCleanTile(bombStart, {0, 0});
    EXPECT_EQ(p3.removed, (TileList{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(p3.xLines, (TileList{{3, 0}}));
    EXPECT_EQ(p3.newGid, 0);
}

TEST(Specials, BlastsSweepsAndNewSpecials) {
    EXPECT_EQ(singleBombFirstBlast({4, 7}), (TileList{{3, 6}, {4, 6}, {5, 6}, {3, 7}, {5, 7}, {3, 8}, {4, 8}, {5, 8}}));
    // The second blast two rows lower, at (4, 9): only row 8 lies inside the grid.
    Board full = stillBoard();
    TileList inside;
    for (TilePostion c : singleBombSecondBlast({4, 9})) {
        if (isRemovableBySpecial(full, c)) {
            inside.push_back(c);
        }
    }
    EXPECT_EQ(inside, (TileList{{3, 8}, {4, 8}, {5, 8}}));

    // Line sweep skips holes and the colour bomb.
    Board row = withRow(Board{}, 3, {29, 0, 28, 31, 36});
    EXPECT_EQ(lineSweep(row, {4, 3}, CandyTile_XLine), (TileList{{0, 3}, {3, 3}, {4, 3}}));
    Board column = boardFromText({"31", "e", "28", ".", "43", "47"});
    EXPECT_EQ(lineSweep(column, {0, 4}, CandyTile_YLine), (TileList{{0, 0}, {0, 4}, {0, 5}}));
    EXPECT_TRUE(lineSweep(column, {0, 4}, CandyTile_SingleBomb).empty());

    // Colour bomb with a vertical line of colour 2 (base 31): every candy of base 31 plus the bomb itself.
    Board b = boardFromText({"31 43 28 32", "37 49 31 28"});
    EXPECT_EQ(colourBombSweep(b, 31, {2, 0}), (TileList{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    // Bomb with bomb: every colour bomb and nothing else.
    EXPECT_EQ(colourBombSweep(b, 28, {2, 0}), (TileList{{2, 0}, {3, 1}}));

    EXPECT_EQ(specialGid(32, CandyTile_XLine), 38);
    EXPECT_EQ(specialGid(32, CandyTile_YLine), 44);
    EXPECT_EQ(specialGid(32, CandyTile_SingleBomb), 50);
    EXPECT_EQ(specialGid(32, CandyTile_AllBomb), 28);
    EXPECT_FALSE(specialGid(32, 5).has_value());
}

TEST(Specials, PickPlainCellFallsBackToScanAndCountsKinds) {
    // A single plain candy, missed by all ten random tries (every draw 0 -> (0, 0), a line candy).
    Board b = boardFromText({"35 41", "47 28", ". 30"});
    EXPECT_EQ(pickPlainCell(b, replay({})), TilePostion(1, 2));
    EXPECT_EQ(pickPlainCell(b, replay({1, 2})), TilePostion(1, 2));
    Board none = boardFromText({"35 28"});
    EXPECT_FALSE(pickPlainCell(none, replay({})).has_value());

    Board mixed = boardFromText({"35 36 41 47 28 e", "28 30 . 52 46 e"});
    EXPECT_EQ(specialCounts(mixed), (std::array<int, 5>{0, 2, 2, 2, 2}));  // emptied cells are no bombs
}

TEST(FallAndRefill, PastHolesAndBottomUpOrder) {
    // Column 0: rows 0-4 candies, row 5 a hole, row 6 emptied; column 1: row 1 emptied under row 0.
    Board b = boardFromText({"29 30", "30 e", "31", "32", "33", ".", "e", "34", "35"});
    const std::vector<FallMove> moves = fall(b);
    ASSERT_EQ(moves.size(), 6u);
    EXPECT_EQ(moves[0].from, TilePostion(0, 4));  // past the hole at row 5
    EXPECT_EQ(moves[0].to, TilePostion(0, 6));
    EXPECT_EQ(moves[1].from, TilePostion(0, 3));
    EXPECT_EQ(moves[1].to, TilePostion(0, 4));
    EXPECT_EQ(moves[5].from, TilePostion(1, 0));
    EXPECT_EQ(moves[5].to, TilePostion(1, 1));
    EXPECT_EQ(b.candy[0][6], 33);
    EXPECT_EQ(b.candy[0][5], 0);
    EXPECT_EQ(b.candy[0][1], 29);
    EXPECT_EQ(b.candy[1][1], 30);
    EXPECT_EQ(refillOrder(b), (TileList{{0, 0}, {1, 0}}));

    Board two = boardFromText({"e e", "e 30", "29 e"});
    fall(two);
    EXPECT_EQ(refillOrder(two), (TileList{{0, 1}, {0, 0}, {1, 1}, {1, 0}}));
}

TEST(MoveSearch, WindowsAndPatterns) {
    struct Case {
        const char* name;
        std::vector<std::pair<TilePostion, int>> cells;  // every other cell is a hole
        Triple expected;
    };
    const Case cases[] = {
        {"window C pattern 1", {{{0, 8}, 30}, {{1, 8}, 30}, {{2, 8}, 31}, {{3, 8}, 30}}, {{{0, 8}, {1, 8}, {3, 8}}}},
        {"window A pattern 2",
         {{{0, 7}, 33}, {{0, 8}, 29}, {{1, 8}, 29}, {{2, 7}, 29}, {{2, 8}, 34}},
         {{{0, 8}, {1, 8}, {2, 7}}}},
        {"window B pattern 1",
         {{{7, 0}, 33}, {{8, 0}, 29}, {{8, 1}, 29}, {{7, 2}, 29}, {{8, 2}, 34}},
         {{{8, 0}, {8, 1}, {7, 2}}}},
        {"window D pattern 2", {{{4, 2}, 31}, {{4, 3}, 32}, {{4, 4}, 31}, {{4, 5}, 31}}, {{{4, 2}, {4, 4}, {4, 5}}}},
    };
    for (const Case& c : cases) {
        Board b;
        for (auto [p, g] : c.cells) {
            b.setCell({p.x, p.y}, 1);
            b.set({p.x, p.y}, g);
        }
        EXPECT_EQ(checkAllTileCanMove(b), std::optional<Triple>(c.expected)) << c.name;
    }

    EXPECT_FALSE(checkAllTileCanMove(stillBoard()).has_value());
    EXPECT_FALSE(comparePattern(stillBoard(), 2, 2, Window{}).has_value());
}

TEST(MoveSearch, MoveBehindAHoleIsMissed) {
    // (0,1), (1,1), (2,0) of one colour; (2,0) stepping down to (2,1) would make row 1. The only window that
    // holds it is A anchored at the hole (0, 0).
    Board b = boardFromText({". 30 29", "29 29 31", "32 33 34"});
    EXPECT_FALSE(checkAllTileCanMove(b).has_value());
    b.setCell({0, 0}, 1);
    b.set({0, 0}, 32);
    EXPECT_EQ(checkAllTileCanMove(b), (Triple{TilePostion{0, 1}, {1, 1}, {2, 0}}));
}

TEST(Geometry, ExtentsOriginAndConversions) {
    const Board full = stillBoard();
    const Geometry g = computeGeometry(full);
    EXPECT_EQ(g.width, 9);
    EXPECT_EQ(g.height, 9);
    EXPECT_EQ(g.firstColumn, 0);
    EXPECT_EQ(g.emptyBottomRows, 0);
    EXPECT_FLOAT_EQ(g.originX, 15);
    EXPECT_FLOAT_EQ(g.originY, 175);
    const float sx = 1.5f, sy = 1.6f;
    EXPECT_EQ(tilePoint(g, 0, 8, sx, sy), (std::array<float, 2>{15 * sx, 175 * sy}));
    EXPECT_EQ(tilePoint(g, 0, 0, sx, sy), (std::array<float, 2>{15 * sx, 575 * sy}));
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            const auto p = tilePoint(g, x, y, sx, sy);
            EXPECT_EQ(tilePostion(g, p[0] + 25 * sx, p[1] + 25 * sy, sx, sy), TilePostion(x, y));
        }
    }
    // The right and top edges of the board rectangle are on the board but map outside the grid.
    const float right = (15 + 450) * sx, top = (175 + 450) * sy;
    EXPECT_TRUE(isOnBoard(g, right, top, sx, sy));
    EXPECT_FALSE(isInMap(tilePostion(g, right, 300, sx, sy)));
    EXPECT_FALSE(isInMap(tilePostion(g, 100, top, sx, sy)));
    EXPECT_FALSE(cellUnder(full, g, right, 300, sx, sy).has_value());
    EXPECT_FALSE(cellUnder(full, g, 100, top, sx, sy).has_value());
    EXPECT_FALSE(isOnBoard(g, 14 * sx, 300, sx, sy));

    // A 7 x 9 board gets origin (65, 175); two empty bottom rows put the lowest candy row at origin y.
    Board narrow = boardFromText({". 29 29 29 29 29 29 29", ". 29", ". 29", ". 29", ". 29", ". 29", ". 29"});
    const Geometry gn = computeGeometry(narrow);
    EXPECT_EQ(gn.width, 7);
    EXPECT_EQ(gn.height, 7);
    EXPECT_EQ(gn.firstColumn, 1);
    EXPECT_EQ(gn.emptyBottomRows, 2);
    EXPECT_EQ(tilePoint(gn, 1, 6, 1, 1), (std::array<float, 2>{gn.originX, gn.originY}));

    // Rows shifted against each other: the width is the widest single row.
    Board shifted = boardFromText({"29 29 29 29", ". . . . . 29 29 29 29"});
    EXPECT_EQ(computeGeometry(shifted).width, 4);
}
