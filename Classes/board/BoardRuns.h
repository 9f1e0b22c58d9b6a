// BoardRuns: runs of one colour through a cell, and the search for a cell whose runs match.
#pragma once

#include "board/BoardCells.h"

#include <optional>
#include <span>

namespace kelvo::board {

// --- Runs ---
// The run through p: p first, then its neighbours on the left (above) from nearest to farthest, then those
// on the right (below).
RunList findSameContinuousTileInX(TilePostion p, const Grid& values);
RunList findSameContinuousTileInY(TilePostion p, const Grid& values);
// A run counts as a match when it has more than two cells and at least one of them is not a colour bomb:
// clearing never removes a colour bomb through a run, so a line of bare colour bombs could never be reduced
// and the cascade would find it again on every turn.
bool isMatch(std::span<const TilePostion> run, const Grid& values);
// Whether a run through p is a match, found without building the runs.
bool checkIsCanMove(TilePostion p, const Grid& values);
// First playable cell (columns 0..8, rows 0..8 within each) whose runs make a match.
std::optional<TilePostion> findCleanTile(const Board& b);

}  // namespace kelvo::board
