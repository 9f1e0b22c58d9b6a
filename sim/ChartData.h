// The few figures a balance chart is drawn from, as text: what `kelvo sim --chart` hands to the chart tool.
#pragma once

#include <string>
#include <vector>

#include "LevelStats.h"

namespace kelvo::sim {

// One line a level and policy: "LEVEL POLICY PASS_RATE REACHED_PER_MOVE NEEDED_PER_MOVE [WANTED_PASS_RATE]".
std::string chartDataText(const std::vector<LevelStats>& stats);

// Reads chartDataText's lines back (the other fields stay at their defaults). False, with why naming the first
// bad line, on anything else.
bool readChartData(const std::string& text, std::vector<LevelStats>& out, std::string& why);

}  // namespace kelvo::sim
