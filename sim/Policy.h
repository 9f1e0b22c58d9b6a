// The bots: how each policy picks the next swap on a free board.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RunSeed.h"
#include "SimGame.h"

namespace kelvo::sim {

enum class Policy {
    Random,     // any swap the board carries out
    Greedy,     // the swap whose turn scores most, tried on a copy whose refills it cannot foresee
    Hint,       // the game's own hint
    Lookahead,  // the best of two turns, tried as greedy tries them
    Oracle,     // greedy with the game's own refills: it sees the candies to come, an upper bound only
    Weak,       // player models: a random swap now and then, else one of the best few, by skill
    Middle,
    Strong,
};

// Every policy, in the order the usage names them.
inline constexpr Policy kPolicies[] = {Policy::Random, Policy::Greedy, Policy::Hint,   Policy::Lookahead,
                                       Policy::Oracle, Policy::Weak,   Policy::Middle, Policy::Strong};

std::optional<Policy> parsePolicy(std::string_view name);
const char* policyName(Policy p);
// "random, greedy, ... or strong", for messages.
std::string policyNames();

// A player model's skill: how often it plays any swap at all, and otherwise how it weighs the best swaps it
// tried (weights[0] for the best, weights[1] for the next, ...).
struct Skill {
    double randomShare = 0;
    std::vector<int> weights;
};
// The skill of a player model; none for the other policies.
std::optional<Skill> skillOf(Policy p);

// Counts the turns a bot plays, its trials on copies included: the simulator's unit of work.
struct Work {
    long long turns = 0;
};

// The swap the policy makes now, or none when the board offers none.
std::optional<Swap> chooseSwap(Policy policy, const SimGame& game, BotRandom& random, Work& work);

// s played on a copy of the game until the board comes to rest. With a trial seed the copy's refills come from
// it; without one (the oracle) they are the game's own.
std::unique_ptr<SimGame> tryOn(const SimGame& game, const Swap& s, std::optional<std::uint32_t> trialSeed, Work& work);
// The same for a trial whose score alone is read (SimGame::trialScore: no heap where the game allows).
int trialScoreOf(const SimGame& game, const Swap& s, std::optional<std::uint32_t> trialSeed, Work& work);
// One trial on a copy made for it: reseeded when a trial seed is given, s swapped, then the board run until it
// is free or `most` seconds pass.
void playTrial(SimGame& copy, const Swap& s, std::optional<std::uint32_t> trialSeed, double most);

// The swap a hint's three cells stand for: the one candy out of line steps onto the cell that completes the
// line of the other two. None when the cells make no such shape.
std::optional<Swap> swapForHint(const TilePostion cells[3]);

}  // namespace kelvo::sim
