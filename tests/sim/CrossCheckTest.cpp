// The simulator against the real game: runs of a sample of levels, replayed through `kelvo script` (the level
// layer, the same clock and the same swaps at the same frames), end with the same score and moves.
#include <gtest/gtest.h>

#include <string>

#include "LevelPlayGame.h"
#include "rules/LevelTable.h"
#include "ReplayScript.h"
#include "RunSeed.h"
#include "Script.h"

namespace kelvo::sim {
namespace {

TEST(SimCrossCheck, RunsReplayedThroughTheLevelLayerEndWithTheSameScores) {
    const std::vector<int> levels = {1, 6, 22, 33, 57, 81, 100};
    const GameFactory factory = levelPlayFactory(levels);
    for (const int level : levels) {
        for (const Policy policy : {Policy::Greedy, Policy::Random}) {
            const RunRecord r = playRun(factory, policy, 7, level, 0);
            SCOPED_TRACE("level " + std::to_string(level) + " " + policyName(policy) + " clock " +
                         clockFor(r.gameSeed));
            ASSERT_TRUE(r.built);
            const auto game = factory(level, r.gameSeed);
            test::ScriptOptions options;
            options.clock = clockFor(r.gameSeed);
            const test::ScriptResult run = test::runScript(replayScript(r, *game), options);
            ASSERT_EQ(run.status, 0) << run.err;
            const test::Json* layer = test::byClass(test::field(run.lastDump(), "scene"), "GameLayer");
            ASSERT_NE(layer, nullptr) << run.out.substr(0, 400);
            const test::Json& board = test::field(*layer, "board");
            EXPECT_GT(r.score, 0);
            EXPECT_EQ(test::integer(test::field(board, "score")), r.score);
            EXPECT_EQ(test::integer(test::field(board, "moves")), LevelTable::moveBudget(level) - r.movesUsed);
            EXPECT_EQ(test::flag(test::field(board, "level_over")), r.stuck == Stuck::None);
        }
    }
}

}  // namespace
}  // namespace kelvo::sim
