// BoardFall: candies falling into emptied cells, and the order emptied cells are refilled in.
#pragma once

#include "board/BoardCells.h"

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
// The emptied cells that still need a new candy, column by column from the bottom up.
BoardList refillOrder(const Board& b);

}  // namespace kelvo::board
