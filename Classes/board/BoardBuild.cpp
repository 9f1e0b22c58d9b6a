// BoardBuild: boards at a level's build: the random stand-in board and random candies on empty cells.
#include "board/BoardBuild.h"

#include "board/BoardRulesDetail.h"

namespace kelvo::board {

using namespace detail;

Board fullRandomBoard(int firstGid, const RandomSource& rng) {
    Board b;
    b.firstGid = firstGid;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            b.setCell({x, y}, 1);
            b.set({x, y}, randomCandyGid(firstGid, rng));
        }
    }
    return b;
}

Board withRandomCandies(Board b, const RandomSource& rng) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (b.cell[ix(x)][ix(y)] != 0 && b.candy[ix(x)][ix(y)] == 0) {
                b.set({x, y}, randomCandyGid(b.firstGid, rng));
            }
        }
    }
    return b;
}

}  // namespace kelvo::board
