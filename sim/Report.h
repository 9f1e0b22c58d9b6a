// The simulator's report: the table a level designer reads (one line a level), and the CSV files behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelStats.h"

namespace kelvo::sim {

struct ReportHeader {
    std::uint64_t seed = 0;
    int runs = 0;
};

// The model the wanted curve is written for, and how far from it a level may be before the table lists it.
constexpr Policy kWantedPolicy = Policy::Middle;
constexpr double kWantedTolerance = 0.10;

// One block per policy, in the order given: a heading, one line a level, then the stuck boards found.
std::string tableText(const ReportHeader& header, const std::vector<LevelStats>& stats);
// One line a level and policy, every figure of the table.
std::string levelsCsv(const std::vector<LevelStats>& stats);
// One line a run under the heading; a run's line ends in a newline. A run's figures in this line are all the
// report needs of it, so shards of a simulation hand their runs over as these lines.
extern const char* const kRunsCsvHeading;
std::string runCsvLine(const RunRecord& r);
std::string runsCsv(const std::vector<RunRecord>& records);
// The swaps of a run as "x,y>x,y" words separated by spaces.
std::string swapsText(const std::vector<Swap>& swaps);

}  // namespace kelvo::sim
