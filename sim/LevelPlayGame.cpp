// The simulator's game over the game's turn step.
#include "LevelPlayGame.h"

namespace kelvo::sim {

GameFactory levelPlayFactory(const std::vector<int>&) {
    return [](int, std::uint32_t) { return std::unique_ptr<SimGame>(); };
}

}  // namespace kelvo::sim
