// BoardMoves: the player's moves: valid and legal swaps, and the window patterns of the move search.
#pragma once

#include "board/BoardCells.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

namespace kelvo::board {

// --- Swaps ---
// Whether swapping the candies at a and b (neighbours) is a move the player may make: both hold a candy, and
// the swapped board has a match at a or b, or one of the two is the colour bomb. The board is not copied.
bool isValidSwap(const Board& b, TilePostion a, TilePostion c);
// Two neighbouring cells, the first to the left of or above the second.
using Swap = std::pair<TilePostion, TilePostion>;
using SwapList = FixedList<Swap, 2 * kSize*(kSize - 1)>;
// Every valid swap (as isValidSwap decides), cell by cell (columns 0..8, rows 0..8 within each), the swap with
// the right neighbour before the one with the neighbour below.
SwapList legalSwaps(const Board& b);
// The same swaps as two masks (CellMasks.h), a cell's bit set where its swap with the right neighbour, or with
// the one below, is valid: for callers that count them or pick one without writing the list.
struct SwapSet {
    CellMask right = 0;
    CellMask down = 0;

    int size() const;
    bool empty() const { return (right | down) == 0; }
    // The swap legalSwaps would list at index i (0 <= i < size()).
    Swap nth(int i) const;
    // Calls f(swap) for each swap in the set in legalSwaps' order, as nth(0), nth(1), ... would give them.
    template <class F>
    void forEach(F&& f) const {
        CellMask h = right;
        CellMask v = down;
        for (int x = 0; (h | v) != 0; ++x, h >>= kMaskStride, v >>= kMaskStride) {
            const auto hx = static_cast<std::uint32_t>(h) & 0x1ffU;
            const auto vx = static_cast<std::uint32_t>(v) & 0x1ffU;
            for (std::uint32_t rows = hx | vx; rows != 0; rows &= rows - 1) {
                const int y = std::countr_zero(rows);
                if ((hx >> y & 1U) != 0) {
                    f(Swap{{x, y}, {x + 1, y}});
                }
                if ((vx >> y & 1U) != 0) {
                    f(Swap{{x, y}, {x, y + 1}});
                }
            }
        }
    }
    // Whether the swap of a and b, neighbours in either order, is in the set; nullopt when they are not
    // neighbours (the set holds only neighbours' swaps). Inline: every swap the player or a bot makes asks it.
    std::optional<bool> holds(TilePostion a, TilePostion b) const {
        if (!isInMap(a) || !isInMap(b)) {
            return std::nullopt;
        }
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        if (dx * dx + dy * dy != 1) {
            return std::nullopt;
        }
        // The swap is kept at its first cell, the one to the left or above.
        const TilePostion first = dx + dy > 0 ? a : b;
        return ((dx != 0 ? right : down) & cellBit(first.x, first.y)) != 0;
    }
};
SwapSet legalSwapSet(const Board& b);

// --- Move search ---
using Window = std::array<std::array<TilePostion, 4>, 4>;
std::optional<Triple> comparePattern(const Board& b, int n, int m, const Window& win);
std::optional<Triple> checkTileCanMove(const Board& b, TilePostion p);
std::optional<Triple> checkAllTileCanMove(const Board& b);
// Whether checkAllTileCanMove finds a move, without finding the first: most boards have one, and the search then
// ends at the first pattern that matches anywhere.
bool anyTileCanMove(const Board& b);

}  // namespace kelvo::board
