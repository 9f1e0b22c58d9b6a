// What the runs of one level under one policy add up to, kept as counts as the runs come in.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "PlayRun.h"

namespace kelvo::sim {

// The runs of one level and policy so far, as counts of each value: memory grows with the distinct scores, not
// with the runs, and tallies of the same runs give the same figures in whatever pieces they were made.
struct LevelTally {
    int level = 0;
    Policy policy = Policy::Greedy;
    int runs = 0;
    int built = 0;
    int cells = 0;
    int passed = 0;
    std::array<int, 4> stars{};
    long long moves = 0;
    long long reshuffles = 0;
    long long hints = 0;
    std::map<int, long long> scores;
    std::map<int, long long> preSwap;
    std::map<double, long long> perMove;
    std::vector<RunRecord> stuck;  // whole, with their swaps

    void add(const RunRecord& r);
};

struct LevelStats {
    int level = 0;
    Policy policy = Policy::Greedy;
    int runs = 0;
    int budget = 0;                // the level's moves
    std::array<int, 3> targets{};  // one, two and three stars
    int built = 0;                 // runs whose level could be built
    int cells = 0;                 // playable cells of the board
    double passRate = 0;           // share of runs with at least the one-star score: the pass rate per attempt
    double passWithin3 = 0;        // the chance that a player passes within three attempts, and within ten
    double passWithin10 = 0;
    std::optional<double> wanted;  // the wanted pass rate per attempt, when one is given
    std::array<int, 4> stars{};    // runs ending with 0, 1, 2 and 3 stars
    int scoreMedian = 0;
    int scoreTop5 = 0;  // the score the best 5 % of runs reach
    int scoreBest = 0;
    double neededPerMove = 0;   // one-star target over the budget
    double reachedPerMove = 0;  // median over the runs of score over moves used
    double movesUsed = 0;       // mean
    int preSwapMedian = 0;      // points before the first swap
    int preSwapBest = 0;
    long long reshuffles = 0;
    long long hints = 0;
    std::vector<RunRecord> stuck;
};

LevelStats levelStats(const LevelTally& tally);
// The same from runs in hand.
LevelStats levelStats(int level, Policy policy, const std::vector<const RunRecord*>& records);

// The value at fraction q (0..1) of sorted values, by the nearest rank; 0 for none.
int quantile(const std::vector<int>& sorted, double q);

}  // namespace kelvo::sim
