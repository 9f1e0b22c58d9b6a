// BoardCells: the GID scheme and the cell predicates.
#include "board/BoardCells.h"

namespace kelvo::board {
int randomCandyGid(int firstGid, const RandomSource& rng) { return firstGid + static_cast<int>(rng() % kColours); }

bool isKnownCandyGid(int gid, int firstGid) {
    return gid == kColourBomb || (gid >= firstGid && gid < firstGid + 4 * kColours);
}

bool tileIsNotNull(const Board& b, TilePostion p) { return isInMap(p) && b.playable(p) && b.at(p) != kEmpty; }

bool isEqual(const Board& b, TilePostion p1, TilePostion p2, TilePostion p3) {
    return tileIsNotNull(b, p1) && tileIsNotNull(b, p2) && tileIsNotNull(b, p3) &&
           isEqual(b.at(p1), b.at(p2), b.at(p3));
}

}  // namespace kelvo::board
