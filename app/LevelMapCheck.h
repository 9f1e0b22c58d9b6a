// Checks one level map document against the rules the board set-up relies on, and summarises its board.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sprig/TmxMap.h"

namespace kelvo {

inline constexpr int kLevelMapMaxSize = 9;
inline constexpr int kColourBombGid = 28;
inline constexpr int kFirstCandyGid = 29;
inline constexpr int kLastCandyGid = 52;

struct LevelMapReport {
    std::vector<std::string> errors;  // empty when the map is good
    int width = 0;                    // of the "title" layer, in cells
    int height = 0;
    int playable = 0;
    int holes = 0;     // cells of the title layer with GID 0
    int specials = 0;  // pre-placed line candies, bombs and colour bombs
    int colourBombs = 0;
    int plainPlaced = 0;  // pre-placed plain candies
    bool hasCandyLayer = false;
    bool counted = false;  // the cells were read (false when the map is refused outright)
    // The board as the game reads it, indexed [x][y]: cell 1 playable / 0 hole; candy the pre-placed GID or 0.
    std::array<std::array<int, kLevelMapMaxSize>, kLevelMapMaxSize> cell{};
    std::array<std::array<int, kLevelMapMaxSize>, kLevelMapMaxSize> candy{};

    bool ok() const { return errors.empty(); }
};

// Parses the document and checks it: the file parses, "title" exists and is at most 9 x 9, "candy" (optional) has
// the same size, every candy GID is a known one, no candy sits on a hole, no line of three or more colour bombs,
// and every cell lies inside the rectangle the game sizes from the widest row and the tallest column (cells
// outside it could never be touched).
LevelMapReport checkLevelMap(std::string_view document, const sprig::TmxMap::TilesetLoader& loader = {});

}  // namespace kelvo
