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
    const CellMask candies = b.playableCells() & ~(b.slot(kEmptySlot) | b.slot(kZeroSlot));
    eachColumn(b.slot(kEmptySlot), [&](int x, std::uint32_t waiting) {
        if (waiting == 0) {
            return;
        }
        // Row y is bit y: the bottom is the highest bit. The candies above the lowest emptied cell fall; with the
        // emptied cells they share those rows, and keeping their order they take the lowest of them: each
        // emptied cell, from the bottom up, takes the nearest candy above it, whose cell waits in turn.
        const std::uint32_t rows = (2U << (highestRow(waiting))) - 1;
        const std::uint32_t from = static_cast<std::uint32_t>(candies >> (kMaskStride * x)) & rows;
        if (from == 0) {
            return;
        }
        // The shared rows less as many of the highest as there are emptied cells: those are left emptied.
        std::uint32_t to = from | waiting;
        for (std::uint32_t e = waiting; e != 0; e &= e - 1) {
            to &= to - 1;
        }
        b.fallInColumn(x, from, to, [&onMove, x](int s, int d) { onMove(TilePostion{x, s}, TilePostion{x, d}); });
    });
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
