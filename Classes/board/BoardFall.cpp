// BoardFall: candies falling into emptied cells, and the refill order.
#include "board/BoardFall.h"

#include "board/BoardRulesDetail.h"

#include <bit>
#include <cstdint>

namespace kelvo::board {

using namespace detail;

namespace {

// The fall, telling onMove(from, to) each candy's move in order.
template <class OnMove>
[[gnu::always_inline]] inline void fallEach(Board& b, OnMove&& onMove) {
    // Only the columns holding an emptied cell change: the kept mask of emptied cells names them. A candy that
    // can fall is on a playable cell and is neither a hole's 0 nor emptied.
    CellMask emptied = b.slot(kEmptySlot);
    CellMask candies = b.playableCells() & ~(emptied | b.slot(kZeroSlot));
    // The masks move down one column a step (a shift by a constant costs less than one by x).
    for (int x = 0; emptied != 0; ++x, emptied >>= kMaskStride, candies >>= kMaskStride) {
        std::uint32_t waiting = static_cast<std::uint32_t>(emptied) & 0x1ffU;
        if (waiting == 0) {
            continue;
        }
        // Each emptied cell, from the bottom up, takes the nearest candy above it, whose cell is emptied in turn
        // and waits for a candy from further up. Row y is bit y: the bottom is the highest bit.
        std::uint32_t above = static_cast<std::uint32_t>(candies) & 0x1ffU;
        while (waiting != 0) {
            const int y = std::bit_width(waiting) - 1;
            const std::uint32_t sources = above & ((1U << y) - 1);
            if (sources == 0) {
                break;  // no candy left above: every emptied cell higher up stays so too
            }
            const int yy = std::bit_width(sources) - 1;
            b.fallTo({x, yy}, {x, y});
            onMove(TilePostion{x, yy}, TilePostion{x, y});
            above &= ~(1U << yy);
            waiting = (waiting & ~(1U << y)) | 1U << yy;
        }
    }
}

}  // namespace

FallList fall(Board& b) {
    FallList moves;
    fallEach(b, [&moves](TilePostion from, TilePostion to) { moves.push_back({from, to}); });
    return moves;
}

void fallInPlace(Board& b) {
    fallEach(b, [](TilePostion, TilePostion) {});
}

BoardList refillOrder(const Board& b) {
    BoardList cells;
    eachRefillCell(b, [&cells](TilePostion c) { cells.push_back(c); });
    return cells;
}

}  // namespace kelvo::board
