// BoardMasks: the board's kept masks as the run and swap searches read them (not for callers).
#pragma once

#include "board/BoardRulesDetail.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

// A mask's two halves side by side in one vector register (low half first): the searches that combine whole
// masks many times over take one instruction for each and, or and xor instead of two, and hold twice as many
// masks in registers.
using Halves = std::uint64_t __attribute__((vector_size(16)));
// Copied as bytes (which the compiler makes one register move): a mask's low half is its first word.
static_assert(sizeof(Halves) == sizeof(CellMask) && std::endian::native == std::endian::little);
inline Halves halvesOf(CellMask m) {
    Halves h;
    std::memcpy(&h, &m, sizeof h);
    return h;
}
inline CellMask maskOf(Halves h) {
    CellMask m;
    std::memcpy(&m, &h, sizeof m);
    return m;
}
// The mask whose bit at each cell p is h's bit at p + N bits (0 < N < 64): at(m, dx, dy) for N = 12 dx + dy.
template <int N>
Halves bitsAfter(Halves h) {
    static_assert(N > 0 && N < 64);
    return (h >> N) | Halves{h[1] << (64 - N), 0};
}

// The first cells of the lines of three in a row (across) and in a column (down), of all colours at once, read
// from the board's colour planes (ColourPlanes): a candy whose next neighbour that way shares its colour, and whose
// next one shares that. The masks of a board without values the masks leave out (ColourPlanes::plain).
struct LineStarts {
    CellMask across, down;

    explicit LineStarts(const Board& b) {
        static_assert(kColours == 6 && kColourBomb % kColours == 4, "three planes hold six colours and no candy");
        const Halves bomb = halvesOf(b.slot(kBombSlot));
        const Halves c2 = halvesOf(b.slot(2)), c4 = halvesOf(b.slot(4)) | bomb, c5 = halvesOf(b.slot(5));
        const Halves bit0 = halvesOf(b.slot(0)) | c2 | c4;
        const Halves bit1 = halvesOf(b.slot(1)) | c2 | c5;
        const Halves bit2 = halvesOf(b.slot(3)) | c4 | c5;
        const Halves candy = bit0 | bit1 | bit2;
        const Halves nextAcross = ~((bit0 ^ bitsAfter<kMaskStride>(bit0)) | (bit1 ^ bitsAfter<kMaskStride>(bit1)) |
                                    (bit2 ^ bitsAfter<kMaskStride>(bit2)));
        const Halves nextDown =
            ~((bit0 ^ bitsAfter<1>(bit0)) | (bit1 ^ bitsAfter<1>(bit1)) | (bit2 ^ bitsAfter<1>(bit2)));
        across = maskOf(candy & nextAcross & bitsAfter<kMaskStride>(nextAcross));
        down = maskOf(candy & nextDown & bitsAfter<1>(nextDown));
    }
};

}  // namespace kelvo::board::detail
