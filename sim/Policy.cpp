// The four bots. Greedy and lookahead try swaps on copies of the game, so they see the very candies the refill
// will bring, as the game's own random source will draw them.
#include "Policy.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kelvo::sim {

namespace {

// A turn is given this long to come to rest before its trial counts as what it scored so far.
constexpr double kTrialLimit = 30.0;
// Lookahead follows only this many of the best first swaps to a second turn, which keeps it near greedy's cost
// times this factor instead of the square of the swaps on the board.
constexpr std::size_t kLookaheadWidth = 6;

// Plays s on a copy and lets the board come to rest.
std::unique_ptr<SimGame> tryOn(const SimGame& game, const Swap& s, Work& work) {
    std::unique_ptr<SimGame> copy = game.clone();
    copy->swap(s);
    runUntilFree(*copy, copy->time() + kTrialLimit);
    ++work.turns;
    return copy;
}

// The index of a largest value; ties are broken by the bot's generator so that equal swaps are not always the
// top left one.
std::size_t pickBest(const std::vector<long long>& values, BotRandom& random) {
    const long long best = *std::max_element(values.begin(), values.end());
    std::vector<std::size_t> ties;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == best) ties.push_back(i);
    return ties.size() == 1 ? ties[0] : ties[random.below(ties.size())];
}

std::optional<Swap> greedy(const SimGame& game, const std::vector<Swap>& swaps, BotRandom& random, Work& work) {
    std::vector<long long> gains;
    gains.reserve(swaps.size());
    for (const Swap& s : swaps) gains.push_back(tryOn(game, s, work)->score());
    return swaps[pickBest(gains, random)];
}

std::optional<Swap> lookahead(const SimGame& game, const std::vector<Swap>& swaps, BotRandom& random, Work& work) {
    std::vector<std::unique_ptr<SimGame>> after;
    std::vector<long long> first;
    for (const Swap& s : swaps) {
        after.push_back(tryOn(game, s, work));
        first.push_back(after.back()->score());
    }
    std::vector<std::size_t> order(swaps.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return first[a] > first[b]; });
    if (order.size() > kLookaheadWidth) order.resize(kLookaheadWidth);

    std::vector<long long> value(swaps.size(), -1);
    for (std::size_t i : order) {
        SimGame& next = *after[i];
        long long best = next.score();
        if (!next.over() && next.free()) {
            for (const Swap& s2 : next.legalSwaps()) best = std::max<long long>(best, tryOn(next, s2, work)->score());
        }
        value[i] = best;
    }
    return swaps[pickBest(value, random)];
}

}  // namespace

std::optional<Policy> parsePolicy(std::string_view name) {
    if (name == "random") return Policy::Random;
    if (name == "greedy") return Policy::Greedy;
    if (name == "hint") return Policy::Hint;
    if (name == "lookahead") return Policy::Lookahead;
    return std::nullopt;
}

const char* policyName(Policy p) {
    switch (p) {
    case Policy::Random:
        return "random";
    case Policy::Greedy:
        return "greedy";
    case Policy::Hint:
        return "hint";
    case Policy::Lookahead:
        return "lookahead";
    }
    return "?";
}

std::optional<Swap> swapForHint(const TilePostion cells[3]) {
    // Try each cell as the one that moves: the other two and its destination must make three cells in a line.
    for (int m = 0; m < 3; ++m) {
        const TilePostion& p = cells[(m + 1) % 3];
        const TilePostion& q = cells[(m + 2) % 3];
        const TilePostion& mover = cells[m];
        static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : kSteps) {
            const TilePostion to(mover.x + d[0], mover.y + d[1]);
            if ((to.x == p.x && to.y == p.y) || (to.x == q.x && to.y == q.y)) continue;
            int xs[3] = {p.x, q.x, to.x};
            int ys[3] = {p.y, q.y, to.y};
            std::sort(xs, xs + 3);
            std::sort(ys, ys + 3);
            const bool row = ys[0] == ys[2] && xs[1] == xs[0] + 1 && xs[2] == xs[1] + 1;
            const bool column = xs[0] == xs[2] && ys[1] == ys[0] + 1 && ys[2] == ys[1] + 1;
            if (row || column) return Swap{mover, to};
        }
    }
    return std::nullopt;
}

std::optional<Swap> chooseSwap(Policy policy, const SimGame& game, BotRandom& random, Work& work) {
    if (policy == Policy::Hint) {
        if (const auto hinted = game.hintSwap()) return hinted;
    }
    const std::vector<Swap> swaps = game.legalSwaps();
    if (swaps.empty()) return std::nullopt;
    switch (policy) {
    case Policy::Greedy:
        return greedy(game, swaps, random, work);
    case Policy::Lookahead:
        return lookahead(game, swaps, random, work);
    case Policy::Random:
    case Policy::Hint:  // no hint (the game's search can miss a move whose window lies on a hole): any swap
        break;
    }
    return swaps[random.below(swaps.size())];
}

}  // namespace kelvo::sim
