// LevelMapReader: turns a level's parsed map into its board, the board's geometry and the map's problems.
#pragma once

#include "board/BoardRules.h"
#include "sprig/TmxMap.h"

#include <string>
#include <vector>

namespace kelvo {

// A level's board as its map gives it, before random candies are drawn. The level layer builds its board from
// this and `kelvo levels check` reports it, so the two never disagree about a map.
struct LevelMapBoard {
    // cell: 1 playable, 0 hole. candy: the pre-placed game GID, 0 where the level draws a random plain candy.
    board::Board board;
    board::Geometry geometry;
    // Each fault of the map in reading order, saying what the game makes of it; empty for a good map.
    std::vector<std::string> problems;
    // False when the map has no "title" layer; the level is then played on a full board of random candies.
    bool read = false;
    bool hasCandyLayer = false;
    int width = 0;  // of the "title" layer, in cells
    int height = 0;
    int playable = 0;
    int holes = 0;     // cells of the title layer with GID 0
    int specials = 0;  // pre-placed line candies, bombs and colour bombs
    int colourBombs = 0;
    int plainPlaced = 0;  // pre-placed plain candies

    bool ok() const { return problems.empty(); }
};

// Reads the "title" and optional "candy" layers. A candy is known by its tile set rather than by the GID number,
// which an editor renumbers when it packs tile sets: the tile's "kind" property ("red", "blue bomb", "colour bomb",
// ...) when it has one; else, in the tile set named "candy", its place in the candy sheet (the colour bomb, then the
// six plain candies, their horizontal lines, vertical lines and bombs); else the GID as written, for maps whose
// single tile set follows the game's own numbering. Only the top left 9 x 9 cells are read.
LevelMapBoard readLevelMap(const sprig::TmxMap& map, int firstGid);

}  // namespace kelvo
