// LevelMapInput: reads a level's map file into the plain layers a level is built from.
#pragma once

#include "LevelPlay.h"

#include <functional>
#include <string>

namespace kelvo {

// Fills setup.title and setup.candy from the map at path; without a usable "title" layer both stay empty (the
// level is then played on a full board of random candies) and warn says why.
void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn);

} // namespace kelvo
