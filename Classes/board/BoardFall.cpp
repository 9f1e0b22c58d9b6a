// BoardFall: candies falling into emptied cells, and the refill order.
#include "board/BoardFall.h"

#include "board/BoardRulesDetail.h"

#include <algorithm>

namespace kelvo::board {

using namespace detail;

namespace {

// Whether a column holds an emptied cell. Most columns hold none after a clear: one pass without an early exit,
// which the compiler vectorises, tells so before the cell-by-cell search.
bool holdsEmpty(const std::array<int, kSize>& column) {
    bool any = false;
    for (const int v : column) {
        any |= v == kEmpty;
    }
    return any;
}

}  // namespace

FallList fall(Board& b) {
    FallList moves;
    for (int x = 0; x < kSize; ++x) {
        auto& column = b.candy[ix(x)];
        if (!holdsEmpty(column)) {
            continue;
        }
        // Each emptied cell, from the bottom up, takes the nearest candy above it. The rows between a cell and
        // the candy it took hold none, so the next search starts above that candy: one pass per column.
        int above = kSize - 2;
        for (int y = kSize - 1; y >= 1; --y) {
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
            column[ix(y)] = column[ix(yy)];
            column[ix(yy)] = kEmpty;
            moves.push_back({{x, yy}, {x, y}});
            above = yy - 1;
        }
    }
    return moves;
}

BoardList refillOrder(const Board& b) {
    BoardList cells;
    for (int x = 0; x < kSize; ++x) {
        for (int y = kSize - 1; y >= 0; --y) {
            if (b.candy[ix(x)][ix(y)] == kEmpty) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

}  // namespace kelvo::board
