// Per-level statistics of the runs.
#include "LevelStats.h"

#include <algorithm>
#include <cmath>

#include "rules/LevelTable.h"

namespace kelvo::sim {

namespace {

// The nearest-rank index of fraction q among n values.
long long rankOf(long long n, double q) {
    // With n = 5 and q = 0.5 the rank is ceil(2.5) = 3, which is index 2. Callers rule out n = 0,
    // for which the result would be -1.
    const double rank = std::ceil(q * static_cast<double>(n));
    const long long i = rank < 1 ? 0 : static_cast<long long>(rank) - 1;
    return std::min(i, n - 1);
}

// The i-th value (from 0) in sorted order of counted values.
template <typename T>
T nth(const std::map<T, long long>& counts, long long i) {
    // The map is sorted, so whole counts are skipped until i falls inside one: with 10 counted
    // twice and 20 three times, i = 3 becomes 1 and lands on 20.
    for (const auto& [value, count] : counts) {
        if (i < count) return value;
        i -= count;
    }
    return counts.empty() ? T{} : counts.rbegin()->first;
}

template <typename T>
T quantileOf(const std::map<T, long long>& counts, long long n, double q) {
    return n == 0 ? T{} : nth(counts, rankOf(n, q));
}

double medianOf(const std::map<double, long long>& counts, long long n) {
    if (n == 0) return 0;
    return n % 2 ? nth(counts, n / 2) : (nth(counts, n / 2 - 1) + nth(counts, n / 2)) / 2;
}

}  // namespace

// The input must already be sorted in rising order; it is not checked here.
int quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    return sorted[static_cast<std::size_t>(rankOf(static_cast<long long>(sorted.size()), q))];
}

void LevelTally::add(const RunRecord& r) {
    ++runs;
    // A run that was not built counts in runs only, so the rates and medians rest on built runs.
    if (!r.built) return;
    ++built;
    cells = r.cells;
    ++scores[r.score];
    ++preSwap[r.preSwapPoints];
    // A run without a swap is divided by 1 rather than by 0.
    ++perMove[static_cast<double>(r.score) / std::max(1, r.movesUsed)];
    moves += r.movesUsed;
    if (r.stars > 0) ++passed;
    ++stars[static_cast<std::size_t>(std::clamp(r.stars, 0, 3))];
    reshuffles += r.reshuffles;
    hints += r.hints;
    if (r.stuck != Stuck::None) stuck.push_back(r);
}

LevelStats levelStats(const LevelTally& t) {
    LevelStats s;
    s.level = t.level;
    s.policy = t.policy;
    s.runs = t.runs;
    s.budget = LevelTable::moveBudget(t.level);
    s.targets = LevelTable::targetScores(t.level);
    s.neededPerMove = s.budget > 0 ? static_cast<double>(s.targets[0]) / s.budget : 0;
    s.built = t.built;
    s.cells = t.cells;
    s.stars = t.stars;
    s.reshuffles = t.reshuffles;
    s.hints = t.hints;
    s.stuck = t.stuck;
    // Everything below divides by n or reads the last map entry, and add fills those maps for each
    // built run, so they are not empty past this point.
    if (t.built == 0) return s;
    const long long n = t.built;
    s.passRate = static_cast<double>(t.passed) / static_cast<double>(n);
    // Attempts taken as independent: a player fails three in a row with the chance (1 - p)^3.
    s.passWithin3 = 1 - std::pow(1 - s.passRate, 3);
    // A pass rate of 0.2 gives 1 - 0.8^3 = 0.488 for three attempts and about 0.893 for ten.
    s.passWithin10 = 1 - std::pow(1 - s.passRate, 10);
    s.scoreMedian = quantileOf(t.scores, n, 0.5);
    s.scoreTop5 = quantileOf(t.scores, n, 0.95);
    s.scoreBest = t.scores.rbegin()->first;
    s.reachedPerMove = medianOf(t.perMove, n);
    s.movesUsed = static_cast<double>(t.moves) / static_cast<double>(n);
    s.preSwapMedian = quantileOf(t.preSwap, n, 0.5);
    s.preSwapBest = t.preSwap.rbegin()->first;
    return s;
}

// Goes through a tally, so both overloads share one calculation. The wanted rate is left unset by
// either.
LevelStats levelStats(int level, Policy policy, const std::vector<const RunRecord*>& records) {
    LevelTally t;
    t.level = level;
    t.policy = policy;
    for (const RunRecord* r : records) t.add(*r);
    return levelStats(t);
}

}  // namespace kelvo::sim
