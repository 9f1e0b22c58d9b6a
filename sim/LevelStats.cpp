// Per-level statistics of the runs.
#include "LevelStats.h"

#include <algorithm>
#include <cmath>

#include "rules/LevelTable.h"

namespace kelvo::sim {

int quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double rank = std::ceil(q * static_cast<double>(sorted.size()));
    const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

namespace {

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

LevelStats levelStats(int level, Policy policy, const std::vector<const RunRecord*>& records) {
    LevelStats s;
    s.level = level;
    s.policy = policy;
    s.runs = static_cast<int>(records.size());
    s.budget = LevelTable::moveBudget(level);
    s.targets = LevelTable::targetScores(level);
    s.neededPerMove = s.budget > 0 ? static_cast<double>(s.targets[0]) / s.budget : 0;

    std::vector<int> scores;
    std::vector<int> preSwap;
    std::vector<double> perMove;
    long long moves = 0;
    int passed = 0;
    for (const RunRecord* r : records) {
        if (!r->built) continue;
        ++s.built;
        s.cells = r->cells;
        scores.push_back(r->score);
        preSwap.push_back(r->preSwapPoints);
        perMove.push_back(static_cast<double>(r->score) / std::max(1, r->movesUsed));
        moves += r->movesUsed;
        if (r->stars > 0) ++passed;
        ++s.stars[static_cast<std::size_t>(std::clamp(r->stars, 0, 3))];
        s.reshuffles += r->reshuffles;
        s.hints += r->hints;
        if (r->stuck != Stuck::None) s.stuck.push_back(r);
    }
    if (s.built == 0) return s;
    std::sort(scores.begin(), scores.end());
    std::sort(preSwap.begin(), preSwap.end());
    s.passRate = static_cast<double>(passed) / s.built;
    s.scoreMedian = quantile(scores, 0.5);
    s.scoreTop5 = quantile(scores, 0.95);
    s.scoreBest = scores.back();
    s.reachedPerMove = medianOf(perMove);
    s.movesUsed = static_cast<double>(moves) / s.built;
    s.preSwapMedian = quantile(preSwap, 0.5);
    s.preSwapBest = preSwap.back();
    return s;
}

}  // namespace kelvo::sim
