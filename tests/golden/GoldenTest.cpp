// Golden record: every level played by the seeded bot gives, dump line by dump line, the recorded hashes.
// KELVO_GOLDEN_RECORD=1 rewrites the record from this build instead of comparing; KELVO_GOLDEN_KEEP=DIR keeps the
// dumps themselves there as N.jsonl, for reading a difference in full.
#include "GoldenBot.h"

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

TEST_P(GoldenLevel, DumpsMatchTheRecord) {
    const int level = GetParam();
    std::string error;
    const std::vector<std::string> lines = play(planFor(level), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(lines.empty());
    if (const char* keep = std::getenv("KELVO_GOLDEN_KEEP"); keep != nullptr) {
        std::ofstream out(std::string(keep) + "/" + std::to_string(level) + ".jsonl");  // the dumps themselves
        for (const std::string& line : lines) {
            out << line << "\n";
        }
    }
    if (const char* rec = std::getenv("KELVO_GOLDEN_RECORD"); rec != nullptr && std::string(rec) == "1") {
        std::ofstream out(recordPath(level));
        for (const std::string& line : lines) {
            out << lineHash(line) << "\n";
        }
        return;
    }
    const std::vector<std::string> record = readRecord(level);
    ASSERT_FALSE(record.empty()) << "no record at " << recordPath(level);
    for (std::size_t i = 0; i < lines.size() && i < record.size(); ++i) {
        if (lineHash(lines[i]) != record[i]) {
            FAIL() << "level " << level << ": dump " << i + 1 << " of " << lines.size() << " differs from the record\n"
                   << "this build: " << lines[i].substr(0, 4000)
                   << (i > 0 ? "\nthe dump before it (recorded alike): " + lines[i - 1].substr(0, 4000) : "");
        }
    }
    EXPECT_EQ(lines.size(), record.size()) << "level " << level << ": the play took a different number of dumps";
}

INSTANTIATE_TEST_SUITE_P(AllLevels, GoldenLevel, ::testing::Range(1, 101));
