// The bomb's two blasts and the order of steps due at the same moment, on the engine-free play step: a run that
// holds bombs on a board with no other match, every event of the chains that follow read back.
#include "BoardText.h"
#include "play/LevelPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kelvo;

namespace {

constexpr int kRed = 29;
constexpr int kRedBomb = kRed + 18;
constexpr double T = LevelPlay::kStepTime;

// A still board (no run, no move) with row 4, columns 3 to 5, made red: the build's first chain clears that run.
LevelPlay playWithRedRun(int left, int middle, int right) {
    board::Board b = kelvo::testing::stillBoard();
    b.set({3, 4}, left);
    b.set({4, 4}, middle);
    b.set({5, 4}, right);
    LevelSetup setup;
    setup.moves = 10;
    setup.targets = {1000000, 2000000, 3000000};
    setup.seed = 7;
    setup.mapBoard = b;
    return LevelPlay(setup);
}

std::vector<LevelEvent> playOut(LevelPlay& play, double seconds) {
    std::vector<LevelEvent> all = play.events();
    for (double t = 0; t <= seconds; t += 1.0 / 60) {
        const auto& batch = play.advance(t);
        all.insert(all.end(), batch.begin(), batch.end());
    }
    return all;
}

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

std::vector<const LevelEvent*> ofKind(const std::vector<LevelEvent>& all, LevelEventKind kind) {
    std::vector<const LevelEvent*> out;
    for (const LevelEvent& e : all) {
        if (e.kind == kind) out.push_back(&e);
    }
    return out;
}

// The cells a bomb's blast cleared: the Cleared events of cause "bomb" right after its Blast event.
std::vector<TilePostion> clearedBy(const std::vector<LevelEvent>& all, const LevelEvent* blast) {
    std::vector<TilePostion> cells;
    for (const LevelEvent* e = blast + 1; e != all.data() + all.size(); ++e) {
        if (e->kind == LevelEventKind::Blast) break;
        if (e->kind == LevelEventKind::Cleared && e->value == CandyTile_SingleBomb && near(e->time, blast->time)) {
            cells.push_back(e->cell);
        }
    }
    return cells;
}

}  // namespace

// The bomb goes off with its run; T later its eight neighbours go (those still holding a candy), and 4T after it
// went off, once the board has fallen, the 3 x 3 square two rows below its cell goes, row by row.
TEST(BombBlasts, TheSecondBlastClearsTheSquareTwoRowsBelowAfterTheFall) {
    LevelPlay play = playWithRedRun(kRed, kRedBomb, kRed);
    const std::vector<LevelEvent> all = playOut(play, 5);
    const auto setOff = ofKind(all, LevelEventKind::SpecialSetOff);
    ASSERT_EQ(setOff.size(), 1u);
    EXPECT_EQ(setOff[0]->cell, (TilePostion{4, 4}));
    const double t0 = setOff[0]->time;

    const auto blasts = ofKind(all, LevelEventKind::Blast);
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_EQ(blasts[0]->value, 1);
    EXPECT_EQ(blasts[0]->cell, (TilePostion{4, 4}));
    EXPECT_TRUE(near(blasts[0]->time, t0 + T)) << blasts[0]->time - t0;
    // The run took (3, 4) and (5, 4) already: the first blast finds six of its eight neighbours.
    EXPECT_EQ(clearedBy(all, blasts[0]), (std::vector<TilePostion>{{3, 3}, {4, 3}, {5, 3}, {3, 5}, {4, 5}, {5, 5}}));

    EXPECT_EQ(blasts[1]->value, 2);
    EXPECT_EQ(blasts[1]->cell, (TilePostion{4, 6}));
    EXPECT_TRUE(near(blasts[1]->time, t0 + 4 * T)) << blasts[1]->time - t0;
    EXPECT_EQ(clearedBy(all, blasts[1]),
              (std::vector<TilePostion>{{3, 5}, {4, 5}, {5, 5}, {3, 6}, {4, 6}, {5, 6}, {3, 7}, {4, 7}, {5, 7}}));
    // Between the two the board fell and was refilled: the square's top row holds candies again.
    bool fellBetween = false;
    for (const LevelEvent& e : all) {
        fellBetween |= e.kind == LevelEventKind::Placed && e.value == Placed_Refill && e.time > blasts[0]->time &&
                       e.time < blasts[1]->time;
    }
    EXPECT_TRUE(fellBetween);
    play.settle();
    EXPECT_TRUE(play.boardFree());
}

// Two bombs set off together start two chains whose steps fall due at the same moments; each moment runs its
// steps in the order they were asked for, so the first bomb's blast (and all it clears) comes before the second's.
TEST(BombBlasts, StepsDueAtTheSameMomentRunInTheOrderTheyWereAskedFor) {
    LevelPlay play = playWithRedRun(kRedBomb, kRed, kRedBomb);
    const std::vector<LevelEvent> all = playOut(play, 5);
    const auto setOff = ofKind(all, LevelEventKind::SpecialSetOff);
    ASSERT_EQ(setOff.size(), 2u);
    const TilePostion first = setOff[0]->cell, second = setOff[1]->cell;
    ASSERT_NE(first, second);
    const double t0 = setOff[0]->time;
    ASSERT_TRUE(near(setOff[1]->time, t0));

    const auto blasts = ofKind(all, LevelEventKind::Blast);
    ASSERT_EQ(blasts.size(), 4u);
    const struct {
        int which;
        TilePostion cell;
        double at;
    } expected[] = {{1, first, t0 + T},
                    {1, second, t0 + T},
                    {2, {first.x, first.y + 2}, t0 + 4 * T},
                    {2, {second.x, second.y + 2}, t0 + 4 * T}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blasts[i]->value, expected[i].which);
        EXPECT_EQ(blasts[i]->cell, expected[i].cell);
        EXPECT_TRUE(near(blasts[i]->time, expected[i].at)) << blasts[i]->time - t0;
    }
    // What the first bomb's blast leaves, the second's does not clear again: between them they clear the union
    // of their neighbours once, the first bomb's share first.
    const std::vector<TilePostion> byFirst = clearedBy(all, blasts[0]);
    const std::vector<TilePostion> bySecond = clearedBy(all, blasts[1]);
    std::vector<TilePostion> firstNeighbours;  // in the blast's order, less the run's cells (already gone)
    for (const TilePostion c : board::singleBombFirstBlast(first)) {
        if (!(c.y == 4 && c.x >= 3 && c.x <= 5)) firstNeighbours.push_back(c);
    }
    EXPECT_EQ(byFirst, firstNeighbours);
    for (const TilePostion c : bySecond) {
        EXPECT_TRUE(std::find(byFirst.begin(), byFirst.end(), c) == byFirst.end()) << c.x << "," << c.y;
    }
    EXPECT_FALSE(bySecond.empty());
    play.settle();
    EXPECT_TRUE(play.boardFree());
}
