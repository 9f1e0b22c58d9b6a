// BoardClearing: what a clearing step removes and leaves, and what specials blast and sweep.
#pragma once

#include "board/BoardCells.h"

#include <array>
#include <optional>

namespace kelvo::board {

// --- Clearing ---
// What one clearing step at a start cell does, in order: the cells its runs remove, the caught specials to
// set off (horizontal lines, then vertical lines, then bombs), and the GID left at the start cell.
struct CleanPlan {
    CleanList removed;
    CleanList xLines;
    CleanList yLines;
    CleanList bombs;
    int newGid = 0;  // 0: nothing is left at the start cell
    // The one slot all removed cells' values lie in (the plan read from the masks), so clearing them changes each of
    // the board's masks once; -1 when they may lie in several.
    int removedSlot = -1;
};
CleanPlan planCleanTile(const Board& b, TilePostion p);

// Cells a special's effect may remove: inside the grid, playable, holding a candy, not the colour bomb.
bool isRemovableBySpecial(const Board& b, TilePostion p);
// The row (kind 1) or column (kind 2) a line candy at p sweeps, filtered as above.
RunList lineSweep(const Board& b, TilePostion p, int kind);
// A bomb's first blast: the eight neighbours of the centre; the second: the 3 x 3 square, row by row.
// Unfiltered: cells may lie outside the grid.
using BlastList = FixedList<TilePostion, 9>;
BlastList singleBombFirstBlast(TilePostion centre);
BlastList singleBombSecondBlast(TilePostion centre);
// The colour bomb's sweep: every playable cell whose base GID is target, and the bomb's own cell.
BoardList colourBombSweep(const Board& b, int target, TilePostion bombCell);
// The GID of the special of this kind made from gid (kind 1-3 add 6, 12, 18; kind 4 is the colour bomb);
// none for any other kind.
std::optional<int> specialGid(int gid, int kind);
// A random plain candy cell for a new special: up to 10 random tries (x, then y), then a row-by-row scan.
std::optional<TilePostion> pickPlainCell(const Board& b, const RandomSource& rng);
// Special candies on the playable cells, indexed by kind (1-4; 4 counts colour bombs only).
std::array<int, 5> specialCounts(const Board& b);

}  // namespace kelvo::board
