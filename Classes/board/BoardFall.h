// BoardFall: candies falling into emptied cells, and the order emptied cells are refilled in.
#pragma once

#include "board/BoardCells.h"

#include <bit>
#include <cstdint>

namespace kelvo::board {

// --- Fall and refill ---
struct FallMove {
    TilePostion from;
    TilePostion to;
    friend bool operator==(const FallMove&, const FallMove&) = default;
};
// Lets candies fall into the emptied cells below them, past holes, in place; returns the moves in order.
using FallList = FixedList<FallMove, kSize * kSize>;
FallList fall(Board& b);
// The same fall without the list of moves, for callers that do not show them.
void fallInPlace(Board& b);
// The emptied cells that still need a new candy, column by column from the bottom up.
BoardList refillOrder(const Board& b);
// Fills every cell of refillOrder, in its order, with a random plain candy drawn from rng (as randomCandyGid draws
// it): the refill of a caller that does not show the new candies, without a look-up of each cell's old value.
template <class Draw>
void refill(Board& b, const Draw& rng) {
    const int firstGid = b.firstGid;
    b.fillEmptied([firstGid, &rng] { return randomCandyGid(firstGid, rng); });
}
// Calls f with each cell of refillOrder in its order, read from the board as it is before the first call: f may
// fill the cells.
template <class F>
void eachRefillCell(const Board& b, F&& f) {
    eachColumn(b.slot(kEmptySlot), [&f](int x, std::uint32_t rows) {
        while (rows != 0) {
            const int y = highestRow(rows);  // from the bottom up
            rows &= ~(1U << y);
            f(TilePostion{x, y});
        }
    });
}

}  // namespace kelvo::board
