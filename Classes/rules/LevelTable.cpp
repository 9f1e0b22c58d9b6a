// LevelTable: the four built-in tables of per-level constants, indexed by level number - 1. Move budgets and
// target scores come from LevelTable.txt through the header the build makes of it.
#include "rules/LevelTable.h"
#include "LevelTableData.h"

#include <algorithm>

namespace kelvo {
namespace {

constexpr int kLevels = LevelTable::kLastLevel;

using level_data::kMoveBudget;
using level_data::kTargetScores;
static_assert(kMoveBudget.size() == kLevels && kTargetScores.size() == kLevels);

// Every level starts its plain candies at GID 29 and plays to a score (mode 1).
constexpr int kFirstCandyGid = 29;
constexpr int kLevelMode = 1;

std::size_t indexOf(int level) {
    return static_cast<std::size_t>(std::clamp(level, LevelTable::kFirstLevel, LevelTable::kLastLevel) - 1);
}

}  // namespace

bool LevelTable::isValidLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }

int LevelTable::firstCandyGid(int /*level*/) { return kFirstCandyGid; }

int LevelTable::levelMode(int /*level*/) { return kLevelMode; }

int LevelTable::moveBudget(int level) { return kMoveBudget[indexOf(level)]; }

std::array<int, 3> LevelTable::targetScores(int level) { return kTargetScores[indexOf(level)]; }

}  // namespace kelvo
