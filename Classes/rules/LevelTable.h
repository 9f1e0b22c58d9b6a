// LevelTable: the built-in per-level constants (first candy GID, level mode, move budget, target scores).
#pragma once

#include <array>

namespace kelvo {

class LevelTable {
public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 100;

    // True for the level numbers the tables hold (1 to 100).
    static bool isValidLevel(int level);

    // Every lookup below clamps a level number outside 1..100 to the nearest end, so a bad level number
    // never reads past a table.
    static int firstCandyGid(int level);
    static int levelMode(int level);
    static int moveBudget(int level);
    // Scores needed for one, two and three stars; the first is also the pass mark.
    static std::array<int, 3> targetScores(int level);
};

}  // namespace kelvo
