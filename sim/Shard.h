// Splitting a simulation over machines: which runs a shard plays, what it writes beside its runs, and reading
// both back to merge the shards into the report one run would make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlayRun.h"

namespace kelvo::sim {

// Shard `index` of `count` (1 <= index <= count).
struct ShardPart {
    int index = 1;
    int count = 1;
};

// The runs [first, last) of every level and policy that a shard plays: consecutive, the shards in order
// covering 0 .. runs - 1 once.
std::pair<int, int> shardRuns(int runs, ShardPart part);

// What a shard was asked: a merge takes shards only of the same simulation.
struct ShardHeader {
    ShardPart part;
    std::vector<int> levels;
    std::vector<Policy> policies;
    int runs = 0;
    std::uint64_t seed = 0;
};

// The file name a shard's header goes to in its folder, beside runs.csv.
extern const char* const kShardFile;
std::string shardText(const ShardHeader& h);
// None, with why, when the text is no shard header.
std::optional<ShardHeader> parseShard(const std::string& text, std::string& why);

// A line of runs.csv (without its newline) back as the run's figures; the swaps are not read back (a stuck run
// is played again from its seeds for them). None when the line is not one.
std::optional<RunRecord> parseRunLine(const std::string& line);

}  // namespace kelvo::sim
