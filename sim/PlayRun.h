// One bot playing one level from its start to its end, and what the run leaves to report.
#pragma once

#include <cstdint>
#include <vector>

#include "Policy.h"
#include "SimGame.h"

namespace kelvo::sim {

enum class Stuck {
    None,
    NoMove,  // the board is free, offers no swap, and no reshuffle is coming
    Busy,    // the board stayed busy (or free without a swap) for longer than kStuckSeconds
};

const char* stuckName(Stuck s);

// Game time after which a board that does not come to rest counts as stuck.
constexpr double kStuckSeconds = 30.0;

struct RunRecord {
    int level = 0;
    int run = 0;
    Policy policy = Policy::Greedy;
    std::uint32_t gameSeed = 0;
    bool built = false;  // false when the level could not be built; nothing else is filled in then
    int score = 0;
    int stars = 0;
    int movesUsed = 0;
    int preSwapPoints = 0;  // scored by the board playing itself before the first swap
    int reshuffles = 0;
    int hints = 0;
    Stuck stuck = Stuck::None;
    double endTime = 0;  // game time when the run ended (or got stuck)
    std::vector<Swap> swaps;
    std::vector<double> swapTimes;  // game time of each swap
    long long turns = 0;            // turns played, trials on copies included
};

RunRecord playRun(const GameFactory& factory, Policy policy, std::uint64_t seed, int level, int run);

}  // namespace kelvo::sim
