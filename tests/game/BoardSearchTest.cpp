// The fast run, swap and move searches, the fall and the refill order against plain re-statements of the rules,
// over many random boards; and the masks a board keeps against those its cells give, after every kind of edit.
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <vector>

namespace kelvo {
void PrintTo(const TilePostion& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
namespace board {
void PrintTo(const FallMove& m, std::ostream* out) {
    *out << "(" << m.from.x << ", " << m.from.y << ")->(" << m.to.x << ", " << m.to.y << ")";
}
}  // namespace board
}  // namespace kelvo

using namespace kelvo;
using namespace kelvo::board;

namespace {

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

// One random cell: a hole, an emptied cell, a plain candy of the first `colours` colours, a line candy or bomb,
// the colour bomb, or now and then a value no map holds (a hole's 0 on a playable cell, negative values),
// which the searches must still read as the per-cell rules do.
void drawCell(Board& b, int x, int y, std::mt19937& rng, int colours) {
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(rng);
    int v = 29 + std::uniform_int_distribution<int>(0, colours - 1)(rng);
    if (roll < 8) {
        v = kHole;
    } else if (roll < 12) {
        v = kEmpty;
    } else if (roll < 16) {
        v = kColourBomb;
    } else if (roll < 28) {
        v += kColours * (1 + percent(rng) % 3);
    } else if (roll < 30) {
        const int odd[] = {0, -6, -7, -13};
        v = odd[percent(rng) % 4];
    }
    b.setCell({x, y}, roll < 8 ? 0 : 1);
    b.set({x, y}, v);
}

// A board of random cells, or (changes >= 0) one without runs or moves, colour (x + 2y) mod 6, with that many
// cells redrawn: so boards with and without an answer to each search both come up.
Board randomBoard(std::mt19937& rng, int colours, int changes) {
    Board b;
    std::uniform_int_distribution<int> anyCell(0, kSize * kSize - 1);
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (changes < 0) {
                drawCell(b, x, y, rng, colours);
            } else {
                b.setCell({x, y}, 1);
                b.set({x, y}, 29 + (x + 2 * y) % kColours);
            }
        }
    }
    for (int n = 0; n < changes; ++n) {
        const int at = anyCell(rng);
        drawCell(b, at / kSize, at % kSize, rng, colours);
    }
    return b;
}

bool matchByRuns(TilePostion p, const Grid& g) {
    return isMatch(findSameContinuousTileInX(p, g), g) || isMatch(findSameContinuousTileInY(p, g), g);
}

// The swap as the level layer first judged it: on a swapped copy of the grid.
bool validByTrial(const Board& b, TilePostion a, TilePostion c) {
    const int ga = b.at(a);
    const int gc = b.at(c);
    if (ga == kHole || ga == kEmpty || gc == kHole || gc == kEmpty) {
        return false;
    }
    Grid trial = b.candy;
    std::swap(trial[ix(a.x)][ix(a.y)], trial[ix(c.x)][ix(c.y)]);
    return matchByRuns(a, trial) || matchByRuns(c, trial) || ga == kColourBomb || gc == kColourBomb;
}

// The pattern search through the generic window function, anchored anywhere, even outside the grid.
std::optional<Triple> patternsAt(const Board& b, TilePostion p) {
    const int x = p.x;
    const int y = p.y;
    struct Shape {
        bool fits;
        int n, m, rows, columns;
        bool line;  // entry (0, c) or (r, 0) steps along the line
    };
    const Shape shapes[] = {{x <= 6 && y <= 7, 2, 3, 3, 2, false},
                            {x <= 7 && y <= 6, 3, 2, 2, 3, false},
                            {x <= 5, 4, 1, 1, 4, true},
                            {y <= 5, 1, 4, 4, 1, true}};
    for (const Shape& s : shapes) {
        if (!s.fits) {
            continue;
        }
        Window win{};
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) {
                win[ix(r)][ix(c)] = s.line ? TilePostion{x + c, y + r} : TilePostion{x + r, y + c};
            }
        }
        if (auto t = comparePattern(b, s.n, s.m, win)) {
            return t;
        }
    }
    return std::nullopt;
}

// Falls as the rule says them: each emptied cell, from the bottom up, searches upward for its candy.
FallList fallCellByCell(Board& b) {
    FallList moves;
    for (int x = 0; x < kSize; ++x) {
        for (int y = kSize - 1; y >= 1; --y) {
            for (int yy = y - 1; yy >= 0 && b.candy[ix(x)][ix(y)] == kEmpty; --yy) {
                const int v = b.candy[ix(x)][ix(yy)];
                if (b.cell[ix(x)][ix(yy)] != 0 && v != kHole && v != kEmpty) {
                    b.set({x, y}, v);
                    b.set({x, yy}, kEmpty);
                    moves.push_back({{x, yy}, {x, y}});
                }
            }
        }
    }
    return moves;
}

// The emptied cells as the refill rule lists them: column by column, from the bottom up.
BoardList refillCellByCell(const Board& b) {
    BoardList cells;
    for (int x = 0; x < kSize; ++x) {
        for (int y = kSize - 1; y >= 0; --y) {
            if (b.candy[ix(x)][ix(y)] == kEmpty) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

// Whether the masks the board keeps are those its cells give, each value sorted by the plain rule.
::testing::AssertionResult masksDescribeCells(const Board& b) {
    std::array<CellMask, kSlots> slots{};
    CellMask playable = 0;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            const CellMask bit = CellMask{1} << maskBit(x, y);
            slots[ix(slotByRule(b.candy[ix(x)][ix(y)]))] |= bit;
            playable |= b.cell[ix(x)][ix(y)] != 0 ? bit : 0;
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        if (b.slot(s) != slots[ix(s)]) {
            return ::testing::AssertionFailure() << "slot " << s << " differs";
        }
    }
    if (b.playableCells() != playable) {
        return ::testing::AssertionFailure() << "the playable cells differ";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult samePlan(const CleanPlan& a, const CleanPlan& b) {
    if (a.removed == b.removed && a.xLines == b.xLines && a.yLines == b.yLines && a.bombs == b.bombs &&
        a.newGid == b.newGid) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the plans differ (new GID " << a.newGid << " against " << b.newGid << ")";
}

}  // namespace

TEST(BoardSearch, KeptMasksFollowEveryEdit) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> anyCell(0, kSize * kSize - 1);
    EXPECT_TRUE(masksDescribeCells(Board{}));
    for (int round = 0; round < 200; ++round) {
        Board b = randomBoard(rng, 2 + round % 5, round % 2 == 0 ? -1 : round % 7);
        ASSERT_TRUE(masksDescribeCells(b)) << round;
        for (int edit = 0; edit < 30; ++edit) {
            const int at = anyCell(rng);
            const Board before = b;
            switch (rng() % 5) {
            case 0:
            case 1:
                drawCell(b, at / kSize, at % kSize, rng, 6);  // a new value and mark
                break;
            case 2:
                b.set({at / kSize, at % kSize}, kEmpty);
                break;
            case 3:
                fall(b);
                break;
            default: {
                const Board other = randomBoard(rng, 6, -1);
                b.setGrids(other.cell, other.candy);
                break;
            }
            }
            ASSERT_TRUE(masksDescribeCells(b)) << round << " edit " << edit;
            ASSERT_TRUE(masksDescribeCells(before)) << round << " edit " << edit << ": a copy is its own";
        }
    }
}

// A board without moves with one cell redrawn, at every cell in every colour: the move it may make lies anywhere
// on the board, at the edges and across the words the search reads the board in.
TEST(BoardSearch, OneRedrawnCellMakesTheMoveTheCellRulesFind) {
    int found = 0;
    for (int at = 0; at < kSize * kSize; ++at) {
        for (int colour = 0; colour < kColours; ++colour) {
            std::mt19937 unused;
            Board b = randomBoard(unused, kColours, 0);
            b.set({at / kSize, at % kSize}, 29 + colour);
            std::optional<Triple> expected;
            for (int x = 0; x < kSize && !expected; ++x) {
                for (int y = 0; y < kSize && !expected; ++y) {
                    expected = patternsAt(b, {x, y});
                }
            }
            ASSERT_EQ(checkAllTileCanMove(b), expected) << at << " colour " << colour;
            ASSERT_EQ(anyTileCanMove(b), expected.has_value()) << at << " colour " << colour;
            found += expected ? 1 : 0;
        }
    }
    EXPECT_GT(found, 81);
}

// A line of bare colour bombs is no match: the run search passes it, in either direction, for the next line, and a
// bomb in a line of its colour's candies is one.
TEST(BoardSearch, RunSearchPassesALineOfBareColourBombs) {
    struct Case {
        std::vector<TilePostion> bombs;
        std::optional<TilePostion> first;
    };
    const Case cases[] = {{{{0, 0}, {1, 0}, {2, 0}}, TilePostion{4, 3}},
                          {{{1, 1}, {1, 2}, {1, 3}}, TilePostion{4, 3}},
                          {{{0, 4}, {1, 4}}, TilePostion{0, 4}}};  // two bombs and a candy of their colour
    for (const Case& c : cases) {
        std::mt19937 unused;
        Board b = randomBoard(unused, kColours, 0);
        for (const TilePostion p : c.bombs) {
            b.set(p, kColourBomb);
        }
        b.set({2, 4}, kColourBomb + kColours);  // a plain candy of the colour bomb's colour
        for (int y = 3; y < 6; ++y) {
            b.set({4, y}, 29);  // a line of another colour
        }
        ASSERT_EQ(findCleanTile(b), c.first) << c.bombs.size();
    }
}

TEST(BoardSearch, FastSearchesAndFallAgreeWithThePerCellRules) {
    std::mt19937 rng(20260305);
    int cleanFound = 0;
    int movesFound = 0;
    for (int round = 0; round < 3000; ++round) {
        const Board b = round % 2 == 0 ? randomBoard(rng, 2 + round % 5, -1) : randomBoard(rng, 6, round % 7);

        std::optional<TilePostion> firstClean;
        std::optional<Triple> firstMove;
        SwapList expectedSwaps;
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                const TilePostion p{x, y};
                ASSERT_EQ(checkIsCanMove(p, b.candy), matchByRuns(p, b.candy)) << round << " at " << x << "," << y;
                if (!firstClean && b.playable(p) && matchByRuns(p, b.candy)) {
                    firstClean = p;
                }
                if (!firstMove && b.playable(p)) {
                    firstMove = patternsAt(b, p);
                }
                // A value no map holds, off p's row and column, sends the board to the per-cell clearing rules
                // without changing p's runs: the plan read from the masks must be that plan.
                Board perCell = b;
                perCell.set({(x + 1) % kSize, (y + 1) % kSize}, -7);
                ASSERT_TRUE(samePlan(planCleanTile(b, p), planCleanTile(perCell, p)))
                    << round << " at " << x << "," << y;
                // A plan read from the masks empties its cells with one change a mask: its cells must all lie in
                // the slot it names.
                if (const CleanPlan plan = planCleanTile(b, p); plan.removedSlot >= 0) {
                    Board emptied = b;
                    emptied.emptySlotCells(plan.removed, plan.removedSlot);
                    ASSERT_TRUE(masksDescribeCells(emptied)) << round << " at " << x << "," << y;
                }
                for (const TilePostion c : {TilePostion{x + 1, y}, TilePostion{x, y + 1}}) {
                    if (isInMap(c)) {
                        const bool valid = validByTrial(b, p, c);
                        ASSERT_EQ(isValidSwap(b, p, c), valid) << round << " at " << x << "," << y;
                        if (valid) {
                            expectedSwaps.push_back({p, c});
                        }
                    }
                }
            }
        }
        ASSERT_EQ(findCleanTile(b), firstClean) << round;
        ASSERT_EQ(checkAllTileCanMove(b), firstMove) << round;
        ASSERT_EQ(anyTileCanMove(b), firstMove.has_value()) << round;
        ASSERT_EQ(legalSwaps(b), expectedSwaps) << round;
        const SwapSet set = legalSwapSet(b);
        ASSERT_EQ(set.size(), static_cast<int>(expectedSwaps.size())) << round;
        for (std::size_t i = 0; i < expectedSwaps.size(); ++i) {
            ASSERT_EQ(set.nth(static_cast<int>(i)), expectedSwaps[i]) << round << " swap " << i;
        }
        SwapList inOrder;
        set.forEach([&inOrder](const Swap& s) { inOrder.push_back(s); });
        ASSERT_EQ(inOrder, expectedSwaps) << round;
        // The set answers for a neighbours' swap in either order, and for no other pair of cells.
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                const TilePostion p{x, y};
                for (const TilePostion c : {TilePostion{x + 1, y}, TilePostion{x, y + 1}}) {
                    const std::optional<bool> valid =
                        isInMap(c) ? std::optional<bool>(isValidSwap(b, p, c)) : std::nullopt;
                    ASSERT_EQ(set.holds(p, c), valid) << round << " at " << x << "," << y;
                    ASSERT_EQ(set.holds(c, p), valid) << round << " at " << x << "," << y;
                }
                for (const TilePostion c : {p, TilePostion{x + 1, y + 1}, TilePostion{x + 2, y}}) {
                    ASSERT_EQ(set.holds(p, c), std::nullopt) << round << " at " << x << "," << y;
                }
            }
        }
        for (int x = -2; x <= kSize + 1; ++x) {
            for (int y = -2; y <= kSize + 1; ++y) {
                ASSERT_EQ(checkTileCanMove(b, {x, y}), patternsAt(b, {x, y})) << round << " at " << x << "," << y;
            }
        }
        Board fallen = b;
        Board expectedFall = b;
        ASSERT_EQ(fall(fallen), fallCellByCell(expectedFall)) << round;
        ASSERT_EQ(fallen.candy, expectedFall.candy) << round;
        Board fallenInPlace = b;
        fallInPlace(fallenInPlace);
        ASSERT_EQ(fallenInPlace.candy, expectedFall.candy) << round;
        ASSERT_TRUE(masksDescribeCells(fallen)) << round;
        ASSERT_TRUE(masksDescribeCells(fallenInPlace)) << round;
        ASSERT_EQ(refillOrder(b), refillCellByCell(b)) << round;
        ASSERT_EQ(refillOrder(fallen), refillCellByCell(fallen)) << round;
        // The refill in one pass fills the cells the order lists with the same draws as one set a cell. A first
        // GID near 63 draws values the masks look up and values they reckon; one below 0 draws the emptied cell's
        // -1, a hole's 0 and values no map holds, whose slots the refill must still keep.
        for (const Board& before : {b, fallen}) {
            long next = round;
            auto draw = [&next] { return next += 7; };
            Board filled = before;
            filled.firstGid = std::array{29, 60, -3}[ix(round % 3)];
            Board bySet = filled;
            refill(filled, draw);
            next = round;
            for (const TilePostion c : refillOrder(bySet)) {
                bySet.set(c, randomCandyGid(bySet.firstGid, draw));
            }
            ASSERT_EQ(filled.candy, bySet.candy) << round;
            ASSERT_TRUE(masksDescribeCells(filled)) << round;
        }
        cleanFound += firstClean ? 1 : 0;
        movesFound += firstMove ? 1 : 0;
    }
    // The boards exercise both answers of each search.
    EXPECT_GT(cleanFound, 300);
    EXPECT_LT(cleanFound, 2700);
    EXPECT_GT(movesFound, 300);
    EXPECT_LT(movesFound, 2700);
}

// Random boards hold few legal swaps; the count and the index must also hold for sets far denser than play makes,
// up to every swap of the grid, where a count summed across words first would overflow its fields.
TEST(BoardSearch, DenseSwapSetsCountAndIndexEverySwap) {
    CellMask allRight = 0, allDown = 0, checker = 0;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            allRight |= x + 1 < kSize ? cellBit(x, y) : 0;
            allDown |= y + 1 < kSize ? cellBit(x, y) : 0;
            checker |= (x + y) % 2 == 0 ? cellBit(x, y) : 0;
        }
    }
    const std::vector<SwapSet> sets = {
        {allRight, allDown}, {allRight, 0}, {0, allDown}, {allRight & checker, allDown & ~checker}, {0, 0}};
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const SwapSet& set = sets[k];
        std::vector<Swap> listed;
        set.forEach([&listed](const Swap& s) { listed.push_back(s); });
        ASSERT_EQ(set.size(), static_cast<int>(listed.size())) << "set " << k;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            ASSERT_EQ(set.nth(static_cast<int>(i)), listed[i]) << "set " << k << " swap " << i;
        }
    }
    EXPECT_EQ(sets[0].size(), 2 * kSize * (kSize - 1));
}
