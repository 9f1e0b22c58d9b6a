// Golden record of play: every level played by the seeded bot gives, turn by turn, the recorded board, score,
// moves, state and events (tests/golden/levels/N.txt, one line a turn). KELVO_GOLDEN_RECORD=1 rewrites the record
// from this build instead of comparing; KELVO_GOLDEN_KEEP=DIR keeps each level's turns in full there as N.turns.txt
// (boards as grids, every event), for reading a difference whole or diffing two builds.
#include "GoldenBot.h"
#include "TurnRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace kelvo::golden;

namespace {

std::string recordPath(int level) { return std::string(KELVO_GOLDEN_DIR) + "/" + std::to_string(level) + ".txt"; }

std::vector<std::string> readRecord(int level) {
    std::vector<std::string> out;
    std::ifstream in(recordPath(level));
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

class GoldenLevel : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(GoldenLevel, PlayMatchesTheRecord) {
    const int level = GetParam();
    std::string error;
    const std::vector<Turn> turns = play(planFor(level), error);
    ASSERT_TRUE(error.empty()) << "level " << level << ": " << error;
    ASSERT_FALSE(turns.empty());
    if (const char* keep = std::getenv("KELVO_GOLDEN_KEEP"); keep != nullptr) {
        std::ofstream out(std::string(keep) + "/" + std::to_string(level) + ".turns.txt");
        for (std::size_t i = 0; i < turns.size(); ++i) {
            out << readableTurn(static_cast<int>(i), turns[i]);
        }
    }
    if (const char* rec = std::getenv("KELVO_GOLDEN_RECORD"); rec != nullptr && std::string(rec) == "1") {
        std::ofstream out(recordPath(level));
        for (std::size_t i = 0; i < turns.size(); ++i) {
            out << recordLine(static_cast<int>(i), turns[i]) << "\n";
        }
        return;
    }
    const std::vector<std::string> record = readRecord(level);
    ASSERT_FALSE(record.empty()) << "no record at " << recordPath(level);
    if (const std::optional<std::string> difference = firstDifference(level, record, turns)) {
        FAIL() << *difference;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, GoldenLevel, ::testing::Range(1, 101));
