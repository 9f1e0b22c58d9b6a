// BoardFall: candies falling into emptied cells, and the refill order.
#include "board/BoardFall.h"

#include "board/BoardRulesDetail.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kelvo::board {

using namespace detail;

FallList fall(Board& b) {
    FallList moves;
    // Only the columns holding an emptied cell change: the kept mask of emptied cells names them.
    const CellMask emptied = b.slot(kEmptySlot);
    for (int x = 0; x < kSize; ++x) {
        const std::uint32_t rows = columnOf(emptied, x);
        if (rows == 0) {
            continue;
        }
        const auto& column = b.candy[ix(x)];
        // Each emptied cell, from the bottom up, takes the nearest candy above it. The rows between a cell and
        // the candy it took hold none, so the next search starts above that candy: one pass per column. The row
        // 0 cell takes nothing; the lowest emptied cell is where the search begins.
        int above = kSize - 2;
        for (int y = std::bit_width(rows) - 1; y >= 1; --y) {
            if (column[ix(y)] != kEmpty) {
                continue;
            }
            int yy = std::min(above, y - 1);
            while (yy >= 0 && (b.cell[ix(x)][ix(yy)] == 0 || column[ix(yy)] == kHole || column[ix(yy)] == kEmpty)) {
                --yy;
            }
            if (yy < 0) {
                break;  // no candy left above: every later search would fail too
            }
            b.fallTo({x, yy}, {x, y});
            moves.push_back({{x, yy}, {x, y}});
            above = yy - 1;
        }
    }
    return moves;
}

BoardList refillOrder(const Board& b) {
    BoardList cells;
    const CellMask emptied = b.slot(kEmptySlot);
    for (int x = 0; x < kSize; ++x) {
        for (std::uint32_t rows = columnOf(emptied, x); rows != 0;) {
            const int y = std::bit_width(rows) - 1;  // from the bottom up
            rows &= ~(1U << y);
            cells.emplace_back(x, y);
        }
    }
    return cells;
}

}  // namespace kelvo::board
