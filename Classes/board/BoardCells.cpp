// BoardCells: the GID scheme and the cell predicates.
#include "board/BoardCells.h"

namespace kelvo::board {

// Fills a board from whole grids indexed column first, and answers which GIDs are candies and
// whether three cells match.
void Board::setGrids(const Grid& cells, const Grid& candies) {
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            setCell({x, y}, cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
            set({x, y}, candies[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
        }
    }
}

// The range spans four blocks of kColours GIDs, so a plain candy raised by up to three blocks
// still counts.
bool isKnownCandyGid(int gid, int firstGid) {
    return gid == kColourBomb || (gid >= firstGid && gid < firstGid + 4 * kColours);
}

// The bounds test comes first, so the lookups after it never see a cell outside the grid.
bool tileIsNotNull(const Board& b, TilePostion p) { return isInMap(p) && b.playable(p) && b.at(p) != kEmpty; }

bool isEqual(const Board& b, TilePostion p1, TilePostion p2, TilePostion p3) {
    return tileIsNotNull(b, p1) && tileIsNotNull(b, p2) && tileIsNotNull(b, p3) &&
           isEqual(b.at(p1), b.at(p2), b.at(p3));
}

}  // namespace kelvo::board
