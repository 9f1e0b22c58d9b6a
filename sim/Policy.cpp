// The bots. Every policy that tries swaps plays each trial on a copy of the game reseeded for that trial, so it
// judges a swap by what the board shows and never by the candies the game's own random source will bring; only
// the oracle keeps the game's source, as an upper bound of what foresight would give.
#include "Policy.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace kelvo::sim {

namespace {

// A turn is given this long to come to rest before its trial counts as what it scored so far.
constexpr double kTrialLimit = 30.0;
// Lookahead follows only this many of the best first swaps to a second turn, which keeps it near greedy's cost
// times this factor instead of the square of the swaps on the board.
constexpr std::size_t kLookaheadWidth = 6;

// The player models. A weak player plays any swap two times in five and otherwise one of the three best it
// sees, the best most often; a strong one rarely plays blind and weighs only the two best.
const Skill kWeak{0.25, {3, 2, 1}};
const Skill kMiddle{0.1, {5, 3, 2}};
const Skill kStrong{0.03, {4, 1}};

// The seed of the trials of one choice, from the bot's draw for it. Every first trial of a choice starts from the
// same seed, so the swaps are compared on equal luck: with a seed for each swap the luck of the refill outweighs
// the difference between swaps and the bot plays far worse than a player judging the board (level 20: 17 %
// against 30 %, with a game bot that sees only the board at 39 %). i tells the lookahead's second trials apart.
std::uint32_t trialSeed(std::uint64_t choice, std::uint64_t i) {
    BotRandom r(choice ^ (i * 0x9e3779b97f4a7c15ULL));
    return static_cast<std::uint32_t>(r.next());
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

// What each swap scores in a trial of its own; the oracle's trials see the game's refills.
std::vector<long long> trialScores(const SimGame& game, const std::vector<Swap>& swaps, bool foresight,
                                   BotRandom& random, Work& work) {
    const std::uint64_t choice = random.next();
    const auto seed = foresight ? std::nullopt : std::optional(trialSeed(choice, 0));
    std::vector<long long> gains;
    gains.reserve(swaps.size());
    for (const Swap& s : swaps) gains.push_back(trialScoreOf(game, s, seed, work));
    return gains;
}

std::optional<Swap> lookahead(const SimGame& game, const std::vector<Swap>& swaps, BotRandom& random, Work& work) {
    const std::uint64_t choice = random.next();
    std::vector<std::unique_ptr<SimGame>> after;
    std::vector<long long> first;
    for (const Swap& s : swaps) {
        after.push_back(tryOn(game, s, trialSeed(choice, 0), work));
        first.push_back(after.back()->score());
    }
    std::vector<std::size_t> order(swaps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return first[a] > first[b]; });
    if (order.size() > kLookaheadWidth) order.resize(kLookaheadWidth);

    std::vector<long long> value(swaps.size(), -1);
    for (std::size_t i : order) {
        SimGame& next = *after[i];
        long long best = next.score();
        if (!next.over() && next.free()) {
            const std::uint32_t seed = trialSeed(choice, i + 1);
            for (const Swap& s2 : next.legalSwaps())
                best = std::max<long long>(best, trialScoreOf(next, s2, seed, work));
        }
        value[i] = best;
    }
    return swaps[pickBest(value, random)];
}

// A player model: a random swap with its random share, else one of the best few by weight.
std::optional<Swap> skilled(const Skill& skill, const SimGame& game, const std::vector<Swap>& swaps, BotRandom& random,
                            Work& work) {
    constexpr std::uint64_t kScale = 1u << 20;
    if (random.below(kScale) < static_cast<std::uint64_t>(skill.randomShare * kScale))
        return swaps[random.below(swaps.size())];
    const std::vector<long long> gains = trialScores(game, swaps, false, random, work);
    // Best first; equal scores in an order of the bot's own, so ties do not favour the top left.
    std::vector<std::size_t> order(swaps.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.below(i)]);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return gains[a] > gains[b]; });
    const std::size_t k = std::min(order.size(), skill.weights.size());
    const int total = std::accumulate(skill.weights.begin(), skill.weights.begin() + static_cast<long>(k), 0);
    long long at = static_cast<long long>(random.below(static_cast<std::size_t>(total)));
    for (std::size_t i = 0; i < k; ++i) {
        at -= skill.weights[i];
        if (at < 0) return swaps[order[i]];
    }
    return swaps[order[0]];
}

}  // namespace

void playTrial(SimGame& copy, const Swap& s, std::optional<std::uint32_t> trialSeed, double most) {
    if (trialSeed) copy.reseed(*trialSeed);
    copy.swap(s);
    runUntilFree(copy, copy.time() + most);
}

int SimGame::trialScore(const Swap& s, std::optional<std::uint32_t> trialSeed, double most) const {
    const std::unique_ptr<SimGame> copy = clone();
    playTrial(*copy, s, trialSeed, most);
    return copy->score();
}

std::unique_ptr<SimGame> tryOn(const SimGame& game, const Swap& s, std::optional<std::uint32_t> trialSeed, Work& work) {
    std::unique_ptr<SimGame> copy = game.clone();
    playTrial(*copy, s, trialSeed, kTrialLimit);
    ++work.turns;
    return copy;
}

int trialScoreOf(const SimGame& game, const Swap& s, std::optional<std::uint32_t> trialSeed, Work& work) {
    ++work.turns;
    return game.trialScore(s, trialSeed, kTrialLimit);
}

std::optional<Policy> parsePolicy(std::string_view name) {
    for (const Policy p : kPolicies)
        if (name == policyName(p)) return p;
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
    case Policy::Oracle:
        return "oracle";
    case Policy::Weak:
        return "weak";
    case Policy::Middle:
        return "middle";
    case Policy::Strong:
        return "strong";
    }
    return "?";
}

std::string policyNames() {
    std::string text;
    const std::size_t n = std::size(kPolicies);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) text += i + 1 == n ? " or " : ", ";
        text += policyName(kPolicies[i]);
    }
    return text;
}

std::optional<Skill> skillOf(Policy p) {
    switch (p) {
    case Policy::Weak:
        return kWeak;
    case Policy::Middle:
        return kMiddle;
    case Policy::Strong:
        return kStrong;
    default:
        return std::nullopt;
    }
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
    if (const auto skill = skillOf(policy)) return skilled(*skill, game, swaps, random, work);
    switch (policy) {
    case Policy::Greedy:
    case Policy::Oracle:
        return swaps[pickBest(trialScores(game, swaps, policy == Policy::Oracle, random, work), random)];
    case Policy::Lookahead:
        return lookahead(game, swaps, random, work);
    default:  // random, and hint when the game shows none (its search can miss a move whose window lies on a hole)
        break;
    }
    return swaps[random.below(swaps.size())];
}

}  // namespace kelvo::sim
