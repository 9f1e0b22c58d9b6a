// The bots: how each policy picks the next swap on a free board.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "RunSeed.h"
#include "SimGame.h"

namespace kelvo::sim {

enum class Policy {
    Random,     // any swap the board carries out
    Greedy,     // the swap whose turn scores most, tried on a copy
    Hint,       // the game's own hint
    Lookahead,  // the best of two turns
};

std::optional<Policy> parsePolicy(std::string_view name);
const char* policyName(Policy p);

// Counts the turns a bot plays, its trials on copies included: the simulator's unit of work.
struct Work {
    long long turns = 0;
};

// The swap the policy makes now, or none when the board offers none.
std::optional<Swap> chooseSwap(Policy policy, const SimGame& game, BotRandom& random, Work& work);

// The swap a hint's three cells stand for: the one candy out of line steps onto the cell that completes the
// line of the other two. None when the cells make no such shape.
std::optional<Swap> swapForHint(const TilePostion cells[3]);

}  // namespace kelvo::sim
