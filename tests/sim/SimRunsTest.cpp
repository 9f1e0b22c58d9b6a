// The simulator's runs, pool, statistics and report on a toy level: what each policy picks, stuck boards, and
// that results do not depend on the number of threads.
#include <gtest/gtest.h>

#include "FakeGame.h"
#include "LevelPlayGame.h"
#include "Chart.h"
#include "LevelStats.h"
#include "Report.h"
#include "RunPool.h"

namespace kelvo::sim {
namespace {

using test::fakeFactory;

TEST(SimRuns, TheOracleTakesTheBestSwapOfEveryTurn) {
    const RunRecord r = playRun(fakeFactory(), Policy::Oracle, 9, 1, 0);
    int best = 0;
    for (int k = 0; k < r.movesUsed; ++k) {
        int m = 0;
        for (int i = 0; i < 4; ++i) m = std::max(m, test::fakeGain(r.gameSeed, k, i));
        best += m;
    }
    EXPECT_EQ(r.stuck, Stuck::None);
    EXPECT_EQ(r.movesUsed, 6);
    EXPECT_EQ(r.score, best);
    // Four trials a turn and the turn itself.
    EXPECT_EQ(r.turns, 6 * 5);
}

TEST(SimRuns, StuckBoardsAreCaughtWithTheSwapsThatLeadThere) {
    const RunRecord busy = playRun(fakeFactory(), Policy::Random, 1, test::kBusyForeverLevel, 0);
    EXPECT_EQ(busy.stuck, Stuck::Busy);
    EXPECT_EQ(busy.swaps.size(), 1u);
    EXPECT_GE(busy.endTime, kStuckSeconds);
    EXPECT_LT(busy.endTime, kStuckSeconds + 1.5);

    const RunRecord noMove = playRun(fakeFactory(), Policy::Hint, 1, test::kNoMoveLevel, 0);
    EXPECT_EQ(noMove.stuck, Stuck::NoMove);
    EXPECT_EQ(noMove.swaps.size(), 2u);
    // The second swap's turn ends 1.44 s after it; the bot finds no swap two frames later.
    EXPECT_DOUBLE_EQ(noMove.endTime, static_cast<double>(frameAtOrAfter(noMove.swapFrames[1] / 60.0 + 1.44) + 2) / 60);

    // Through the pool only stuck runs keep their swaps, and the table lists each stuck run with its clock.
    const auto records = runAll(tasksFor({1, test::kBusyForeverLevel}, {Policy::Random}, 3), fakeFactory(), 1, 2);
    std::vector<LevelStats> stats;
    for (int level = 0; level < 2; ++level) {
        std::vector<const RunRecord*> runs;
        for (int i = 0; i < 3; ++i) runs.push_back(&records[static_cast<std::size_t>(level * 3 + i)]);
        stats.push_back(levelStats(level + 1, Policy::Random, runs));
    }
    EXPECT_TRUE(records[0].swaps.empty());
    EXPECT_EQ(records[3].swaps.size(), 1u);
    EXPECT_EQ(stats[0].stuck.size(), 0u);
    EXPECT_EQ(stats[1].stuck.size(), 3u);
    const std::string table = tableText({1, 3}, stats);
    EXPECT_NE(table.find("level 2 run 0: busy at "), std::string::npos) << table;
    EXPECT_NE(table.find("kelvo script --clock " + clockFor(records[3].gameSeed)), std::string::npos) << table;
    // A level no run passed gets the arithmetic of its target (level 2: 600 points in 12 moves).
    EXPECT_NE(table.find("levels no run passed (random):\n  level 2: 600 points in 12 moves at 60 a cell = 0.8 cells "
                         "cleared a move on a board of 81 (0.01 boards a move); the best run cleared "),
              std::string::npos)
        << table;
}

TEST(SimRuns, ResultsAreTheSameWhateverTheThreadsAndChangeWithTheSeed) {
    const auto tasks = tasksFor({1, 4, 5}, {Policy::Random, Policy::Greedy, Policy::Lookahead}, 20);
    const std::string one = runsCsv(runAll(tasks, fakeFactory(), 5, 1));
    EXPECT_EQ(one, runsCsv(runAll(tasks, fakeFactory(), 5, 7)));
    EXPECT_NE(one, runsCsv(runAll(tasks, fakeFactory(), 6, 7)));
    // Every run of a level starts from a seed of its own.
    EXPECT_NE(runSeeds(5, 1, 0).game, runSeeds(5, 1, 1).game);
    EXPECT_NE(runSeeds(5, 1, 0).game, runSeeds(5, 2, 0).game);
}

TEST(SimRuns, SeedsAreClocksThatTheScriptRunnerTakes) {
    EXPECT_EQ(clockFor(946684800), "2000-01-01T00:00:00");
    for (int run = 0; run < 50; ++run) {
        const std::uint32_t s = runSeeds(run, 100, run).game;
        EXPECT_GE(s, 946684800u);
        EXPECT_LT(s, 4102444800u);  // 2100-01-01
    }
}

TEST(SimStats, LevelFiguresFromRuns) {
    // Level 1 needs 300 / 400 / 500 in 6 moves.
    std::vector<RunRecord> records;
    for (const int score : {0, 300, 360, 420, 480, 540, 600, 660, 720, 780}) {
        RunRecord r;
        r.level = 1;
        r.built = true;
        r.score = score;
        r.stars = score >= 500 ? 3 : score >= 400 ? 2 : score >= 300 ? 1 : 0;
        r.movesUsed = 6;
        r.preSwapPoints = score / 3;
        records.push_back(r);
    }
    std::vector<const RunRecord*> runs;
    for (const RunRecord& r : records) runs.push_back(&r);
    const LevelStats s = levelStats(1, Policy::Greedy, runs);
    EXPECT_DOUBLE_EQ(s.passRate, 0.9);
    EXPECT_NEAR(s.passWithin3, 0.999, 1e-9);
    EXPECT_NEAR(s.passWithin10, 1 - 1e-10, 1e-12);
    EXPECT_EQ(s.stars, (std::array<int, 4>{1, 2, 2, 5}));
    EXPECT_EQ(s.scoreMedian, 480);
    EXPECT_EQ(s.scoreTop5, 780);
    EXPECT_EQ(s.scoreBest, 780);
    EXPECT_DOUBLE_EQ(s.neededPerMove, 50);
    EXPECT_DOUBLE_EQ(s.reachedPerMove, 85);  // (480 + 540) / 2 / 6
    EXPECT_EQ(s.preSwapBest, 260);

    const struct {
        std::vector<int> sorted;
        double q;
        int want;
    } cases[] = {{{}, 0.5, 0}, {{7}, 0.95, 7}, {{1, 2, 3, 4}, 0.5, 2}, {{1, 2, 3, 4}, 0.0, 1}, {{1, 2, 3, 4}, 1.0, 4}};
    for (const auto& c : cases) EXPECT_EQ(quantile(c.sorted, c.q), c.want);
}

TEST(SimPolicy, ATrialCannotSeeTheGamesNextRefill) {
    // Two games on the very same board whose random sources differ: every policy but the oracle judges their swaps
    // alike and chooses alike, because a trial draws its refills from its own seed.
    const GameFactory factory = levelPlayFactory({1, 20, 40});
    int oracleSawAhead = 0;
    for (const int level : {1, 20, 40}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto a = factory(level, 2024);
        ASSERT_NE(a, nullptr);
        const auto b = a->clone();
        b->reseed(77);
        Work work;
        for (const Swap& s : a->legalSwaps()) {
            EXPECT_EQ(tryOn(*a, s, 5u, work)->score(), tryOn(*b, s, 5u, work)->score());
            oracleSawAhead += tryOn(*a, s, std::nullopt, work)->score() != tryOn(*b, s, std::nullopt, work)->score();
        }
        for (const Policy p : {Policy::Greedy, Policy::Lookahead, Policy::Weak, Policy::Middle, Policy::Strong}) {
            BotRandom ra(9), rb(9);
            EXPECT_EQ(chooseSwap(p, *a, ra, work), chooseSwap(p, *b, rb, work)) << policyName(p);
        }
    }
    // The oracle's trials are the game's own future: somewhere a refill the other game would not bring scores.
    EXPECT_GT(oracleSawAhead, 0);
}

TEST(SimPolicy, AHintsThreeCellsBecomeTheSwapThatCompletesTheLine) {
    const struct {
        TilePostion cells[3];
        Swap want;
    } cases[] = {
        // A row of two and a candy one row down beside its end steps up.
        {{{0, 0}, {1, 0}, {2, 1}}, {{2, 1}, {2, 0}}},
        // A column of two and a candy beside the cell below them steps across.
        {{{8, 0}, {8, 1}, {7, 2}}, {{7, 2}, {8, 2}}},
        // A row with a gap: the candy beyond the gap steps into it.
        {{{0, 8}, {1, 8}, {3, 8}}, {{3, 8}, {2, 8}}},
        // A column with a gap.
        {{{4, 0}, {4, 2}, {4, 3}}, {{4, 0}, {4, 1}}},
        // The moving candy in the middle: it steps between the other two.
        {{{0, 0}, {1, 1}, {2, 0}}, {{1, 1}, {1, 0}}},
    };
    for (const auto& c : cases) {
        const auto s = swapForHint(c.cells);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, c.want) << c.cells[0].x << "," << c.cells[0].y;
    }
    const TilePostion scattered[3] = {{0, 0}, {4, 4}, {8, 8}};
    EXPECT_FALSE(swapForHint(scattered).has_value());
}

}  // namespace
}  // namespace kelvo::sim

namespace kelvo::sim {
namespace {

TEST(SimChart, IsAPictureOrOneReasonWhyNot) {
    const auto records = runAll(tasksFor({1, 4}, {Policy::Random, Policy::Greedy}, 2), test::fakeFactory(), 1, 2);
    std::vector<LevelStats> stats;
    for (std::size_t i = 0; i < 4; ++i)
        stats.push_back(
            levelStats(records[2 * i].level, records[2 * i].policy, {&records[2 * i], &records[2 * i + 1]}));
    const std::string path = testing::TempDir() + "sim_chart.png";
    std::string why;
    ASSERT_TRUE(writeChart(path, stats, why)) << why;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 1400);  // width in the header

    EXPECT_FALSE(writeChart("/no/such/folder/chart.png", stats, why));
    EXPECT_EQ(why, "no folder /no/such/folder");
    EXPECT_FALSE(writeChart(path, {}, why));
}

}  // namespace
}  // namespace kelvo::sim
