// LevelMapInput: a level's setup from the level table and its map file, as the plain data a level is built from.
#pragma once

#include "play/LevelPlay.h"

#include <functional>
#include <string>

namespace kelvo {

// Puts the board of the map file at a resource path (found through the game's resource folders) into the setup,
// through the one map reader; warn gets each problem of the map. Without a usable map (none, or no "title" layer)
// the setup keeps no board, so the level is played on a full board of random candies, and warn says so.
void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn);
// The same for a map file on disk, for tools and tests that run without the engine's resource folders.
void readLevelMapFile(const std::string& file, LevelSetup& setup, const std::function<void(const std::string&)>& warn);

// Level n's move budget, mode, first candy GID and star targets from the level table, with this seed.
LevelSetup tableSetup(int level, long seed);

}  // namespace kelvo
