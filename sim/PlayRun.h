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

// The game runs in frames of 1/60 s, the level built at frame 0. A board freed during frame F takes a finger
// down at frame F + 1 and its slide onto the neighbour, which swaps, at F + 2: the bot swaps then too, so a
// script can give the very same swap at the very same moment.
constexpr int kFramesPerSecond = 60;
constexpr int kSwapFramesAfterFree = 2;
// The first frame whose time reaches t (the game treats dues within a microsecond as reached).
long long frameAtOrAfter(double t);

struct RunRecord {
    int level = 0;
    int run = 0;
    Policy policy = Policy::Greedy;
    std::uint32_t gameSeed = 0;
    bool built = false;  // false when the level could not be built; nothing else is filled in then
    int score = 0;
    int stars = 0;
    int movesUsed = 0;
    int cells = 0;          // playable cells of the board
    int preSwapPoints = 0;  // scored by the board playing itself before the first swap
    int reshuffles = 0;
    int hints = 0;
    Stuck stuck = Stuck::None;
    double endTime = 0;  // game time when the run ended (or got stuck)
    std::vector<Swap> swaps;
    std::vector<long long> swapFrames;  // the frame of each swap
    long long turns = 0;                // turns played, trials on copies included
};

RunRecord playRun(const GameFactory& factory, Policy policy, std::uint64_t seed, int level, int run);

}  // namespace kelvo::sim
