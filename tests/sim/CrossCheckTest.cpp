// The simulator against the real game: runs of a sample of levels, replayed through `kelvo script` (the level
// layer, the same clock and the same swaps at the same frames), end with the same score and moves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "LevelPlayGame.h"
#include "LevelTable.h"
#include "ReplayScript.h"
#include "RunSeed.h"

namespace kelvo::sim {
namespace {

// The level layer's board in a dump, or null.
const nlohmann::json* findBoard(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    if (node.contains("board")) return &node["board"];
    if (node.contains("children"))
        for (const auto& child : node["children"])
            if (const auto* b = findBoard(child)) return b;
    return nullptr;
}

std::string runScript(const std::string& clock, const std::string& script) {
    const std::string dir = testing::TempDir() + "sim_crosscheck_" + std::to_string(getpid());
    const std::string file = dir + ".script";
    std::ofstream(file) << script;
    const std::string command = std::string("rm -rf '") + dir + "' && '" + KELVO_BINARY + "' script --data-dir '" +
                                dir + "' --clock " + clock + " '" + file + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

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
            const std::string out = runScript(clockFor(r.gameSeed), replayScript(r, *game));
            const auto dump = nlohmann::json::parse(out, nullptr, false);
            ASSERT_FALSE(dump.is_discarded()) << out.substr(0, 400);
            const nlohmann::json* board = findBoard(dump["scene"]);
            ASSERT_NE(board, nullptr) << out.substr(0, 400);
            EXPECT_GT(r.score, 0);
            EXPECT_EQ((*board)["score"].get<int>(), r.score);
            EXPECT_EQ((*board)["moves"].get<int>(), LevelTable::moveBudget(level) - r.movesUsed);
            EXPECT_EQ((*board)["level_over"].get<bool>(), r.stuck == Stuck::None);
        }
    }
}

}  // namespace
}  // namespace kelvo::sim
