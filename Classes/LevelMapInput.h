// LevelMapInput: a level's setup from the level table and its map file, as the plain data a level is built from.
#pragma once

#include "LevelPlay.h"

#include <functional>
#include <string>

namespace sprig {
class TmxMap;
}

namespace kelvo {

// Fills setup.title and setup.candy from a parsed map (none: no map could be read); without a "title" layer both
// stay empty (the level is then played on a full board of random candies) and warn says why.
void readLevelMap(const sprig::TmxMap* map, LevelSetup& setup, const std::function<void(const std::string&)>& warn);

// The same for the map file at a resource path (found through the game's resource folders).
void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn);
// The same for a map file on disk, for tools and tests that run without the engine's resource folders.
void readLevelMapFile(const std::string& file, LevelSetup& setup, const std::function<void(const std::string&)>& warn);

// Level n's move budget, mode, first candy GID and star targets from the level table, with this seed.
LevelSetup tableSetup(int level, long seed);

} // namespace kelvo
