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
// The mask whose bit at each cell p is h's bit at p + N bits (0 < |N| < 64): at(m, dx, dy) for N = 12 dx + dy.
template <int N>
Halves bitsAt(Halves h) {
    static_assert(N != 0 && N > -64 && N < 64);
    if constexpr (N > 0) {
        return (h >> N) | (Halves{h[1], 0} << (64 - N));
    } else {
        return (h << -N) | (Halves{0, h[0]} >> (64 + N));
    }
}
template <int Dx, int Dy>
Halves at(Halves h) {
    return bitsAt<kMaskStride * Dx + Dy>(h);
}
inline bool any(Halves h) { return (h[0] | h[1]) != 0; }

// The board's candies by the colour their run key gives (the colour bomb in its own colour, the fifth), as three
// bit planes: colour k written as k + 1 (plane i where k + 1 has bit i) and a cell without a candy, or past the
// grid, as 0. Whether two cells share a colour then takes three masks, not six, and when one of them is known to
// hold a candy, no candy mask. Only for a board without negative values other than the emptied cell (none in
// the odd slot): the searches leave any other to their per-cell rules.
struct ColourPlanes {
    Halves bomb, bit0, bit1, bit2, candy;

    explicit ColourPlanes(const Board& b) {
        static_assert(kColours == 6 && kColourBomb % kColours == 4, "three planes hold six colours and no candy");
        bomb = halvesOf(b.slot(kBombSlot));
        const Halves c2 = halvesOf(b.slot(2)), c4 = halvesOf(b.slot(4)) | bomb, c5 = halvesOf(b.slot(5));
        bit0 = halvesOf(b.slot(0)) | c2 | c4;
        bit1 = halvesOf(b.slot(1)) | c2 | c5;
        bit2 = halvesOf(b.slot(3)) | c4 | c5;
        candy = bit0 | bit1 | bit2;
    }

    // The cells whose code the cell (Dx, Dy) away shares: at a cell holding a candy, those whose neighbour there
    // is a candy of its colour (two cells without a candy share code 0, so ask only of cells known to hold one).
    template <int Dx, int Dy>
    Halves same() const {
        return ~((bit0 ^ at<Dx, Dy>(bit0)) | (bit1 ^ at<Dx, Dy>(bit1)) | (bit2 ^ at<Dx, Dy>(bit2)));
    }
};

// The first cells of the lines of three in a row (across) and in a column (down), of all colours at once: a
// candy whose next neighbour that way shares its colour, and whose next one shares that. The masks of a board
// without values the masks leave out.
struct LineStarts {
    CellMask across, down;

    explicit LineStarts(const Board& b) {
        const ColourPlanes q(b);
        const Halves nextAcross = q.same<1, 0>();
        const Halves nextDown = q.same<0, 1>();
        across = maskOf(q.candy & nextAcross & at<1, 0>(nextAcross));
        down = maskOf(q.candy & nextDown & at<0, 1>(nextDown));
    }
};

}  // namespace kelvo::board::detail
