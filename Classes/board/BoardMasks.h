// BoardMasks: the board's kept masks as the run and swap searches read them (not for callers).
#pragma once

#include "board/BoardRulesDetail.h"

#include <bit>
#include <cstdint>

namespace kelvo::board::detail {

// The mask whose bit at each cell p is m's bit at p + (dx, dy) (clear past the grid); |dy| at most 3.
constexpr CellMask at(CellMask m, int dx, int dy) {
    const int offset = kMaskStride * dx + dy;
    return offset >= 0 ? m >> offset : m << -offset;
}

// The lowest cell of a mask that is not empty, as a position.
inline TilePostion firstCell(CellMask m) {
    const auto low = static_cast<std::uint64_t>(m);
    const int bit = low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(m >> 64));
    return {bit / kMaskStride, bit % kMaskStride};
}

// The board's candies by the colour their run key gives (the colour bomb in its own colour, the fifth), as three
// bit planes: colour k written as k + 1 (plane i where k + 1 has bit i) and a cell without a candy, or past the
// grid, as 0. Whether two cells share a colour then takes three masks, not six, and when one of them is known to
// hold a candy, no candy mask. `plain` is false when a cell holds a negative value other than the emptied cell:
// the searches then leave the board to their per-cell rules.
struct ColourPlanes {
    CellMask bomb, bit0, bit1, bit2, candy;
    bool plain;

    explicit ColourPlanes(const Board& b)
        : bomb(b.slot(kBombSlot)), bit0(b.slot(0) | b.slot(2) | b.slot(4) | bomb),
          bit1(b.slot(1) | b.slot(2) | b.slot(5)), bit2(b.slot(3) | b.slot(4) | bomb | b.slot(5)),
          candy(bit0 | bit1 | bit2), plain(b.slot(kOddSlot) == 0) {
        static_assert(kColours == 6 && kColourBomb % kColours == 4, "three planes hold six colours and no candy");
    }

    // The cells whose code the cell (Dx, Dy) away shares: at a cell holding a candy, those whose neighbour there
    // is a candy of its colour (two cells without a candy share code 0, so ask only of cells known to hold one).
    template <int Dx, int Dy>
    CellMask same() const {
        return ~((bit0 ^ at(bit0, Dx, Dy)) | (bit1 ^ at(bit1, Dx, Dy)) | (bit2 ^ at(bit2, Dx, Dy)));
    }
    // The candies whose colour the candy (Dx, Dy) away shares.
    template <int Dx, int Dy>
    CellMask eq() const {
        return candy & same<Dx, Dy>();
    }
};

}  // namespace kelvo::board::detail
