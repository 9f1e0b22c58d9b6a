// LevelMapInput: reads a level's map file into the plain layers a level is built from.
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

// The same for the map file at a resource path.
void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn);

} // namespace kelvo
