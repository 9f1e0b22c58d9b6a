// BoardText: builds test boards from rows of text ("." a hole, "e" an emptied cell, numbers are GIDs).
#pragma once

#include "board/BoardRules.h"

#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {

// rows[y] lists columns 0.. of row y; cells not given are holes. Any cell not mentioned is a hole.
inline board::Board boardFromText(const std::vector<std::string>& rows) {
    board::Board b;
    for (std::size_t y = 0; y < rows.size() && y < 9; ++y) {
        std::istringstream in(rows[y]);
        std::string tok;
        for (std::size_t x = 0; x < 9 && in >> tok; ++x) {
            if (tok == ".") {
                continue;
            }
            const TilePostion at{static_cast<int>(x), static_cast<int>(y)};
            b.setCell(at, 1);
            b.set(at, tok == "e" ? board::kEmpty : std::stoi(tok));
        }
    }
    return b;
}

// A full board with no run and no possible move: colour index (x + 2y) mod 6 puts two cells of one colour
// at least 6 apart along a row and 3 apart along a column, so no single step lines three up.
inline board::Board stillBoard() {
    board::Board b;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            b.setCell({x, y}, 1);
            b.set({x, y}, 29 + (x + 2 * y) % 6);
        }
    }
    return b;
}

}  // namespace kelvo::testing
