// BoardBuild: boards made when a level is built: a random stand-in board, and random candies on empty cells.
#pragma once

#include "board/BoardCells.h"

namespace kelvo::board {

// --- Boards at a level's build ---
// A full 9 x 9 board of random plain candies (the stand-in for a missing or broken map).
Board fullRandomBoard(int firstGid, const RandomSource& rng);
// The board with a random plain candy on each playable cell that has none, drawn row by row from the top left.
Board withRandomCandies(Board b, const RandomSource& rng);

}  // namespace kelvo::board
