// The balance chart: pass rate per level for each policy, and the points per move needed against those reached.
#pragma once

#include <string>
#include <vector>

#include "LevelStats.h"

namespace kelvo::sim {

// Writes a PNG. False, with why, when the plotting library could not make it.
bool writeChart(const std::string& path, const std::vector<LevelStats>& stats, std::string& why);

}  // namespace kelvo::sim
