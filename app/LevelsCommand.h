// The `kelvo levels` subcommand: checking level maps and drawing a level's board as text.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

// args are the words after "levels". Returns the exit status: 0 good, 1 a map has an error, 2 a bad command line.
int runLevelsCommand(const std::vector<std::string>& args);

}  // namespace kelvo
