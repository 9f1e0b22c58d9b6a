// The simulator's game: a level played on the game's engine-free turn step, with the level's real map.
#pragma once

#include <vector>

#include "SimGame.h"

namespace kelvo::sim {

// Reads the maps of the given levels once, where the game finds them, and builds games from them. A map that
// cannot be read is played as the game plays it (a full board of random candies), after one log line.
GameFactory levelPlayFactory(const std::vector<int>& levels);

}  // namespace kelvo::sim
