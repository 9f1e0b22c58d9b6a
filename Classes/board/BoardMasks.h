// BoardMasks: the board read as one bit mask per colour (not for callers), so a search tests every cell at once.
#pragma once

#include "board/BoardRulesDetail.h"

#include <cstdint>

namespace kelvo::board::detail {

// One bit a cell, column x in bits 12x to 12x + 8 (row y at 12x + y), the three bits above each column clear: a
// shift by up to two rows or any number of columns moves no cell into another cell's place.
__extension__ using CellMask = unsigned __int128;
constexpr int kMaskStride = 12;

constexpr int maskBit(int x, int y) { return kMaskStride * x + y; }

// The mask whose bit at each cell p is m's bit at p + (dx, dy) (clear past the grid); |dy| at most 2.
constexpr CellMask at(CellMask m, int dx, int dy) {
    const int offset = kMaskStride * dx + dy;
    return offset >= 0 ? m >> offset : m << -offset;
}

// Column x of a mask as nine bits.
constexpr std::uint32_t columnOf(CellMask m, int x) {
    return static_cast<std::uint32_t>(m >> (kMaskStride * x)) & 0x1ffU;
}

// The board's candies by the colour their run key gives (the colour bomb in its own colour too), the colour bombs
// and every cell a run of a candy passes. `plain` is false when a cell holds a negative value other than the
// emptied cell: the searches then leave the board to their per-cell rules.
struct RunMasks {
    std::array<CellMask, kColours> colour{};
    CellMask bomb = 0;
    CellMask candy = 0;
    bool plain = true;

    explicit RunMasks(const Grid& values) {
        // Columns from the last to the first, each shifted in below the ones before it.
        for (int x = kSize - 1; x >= 0; --x) {
            std::array<std::uint32_t, 16> byKey{};
            for (int y = 0; y < kSize; ++y) {
                const int v = valueAt(values, x, y);
                plain = plain && v >= kEmpty;
                byKey[runKeyOf(v) & 15U] |= 1U << y;
            }
            byKey[4] |= byKey[4 | kBareBomb];
            for (int k = 0; k < kColours; ++k) {
                colour[ix(k)] = colour[ix(k)] << kMaskStride | byKey[ix(k)];
            }
            bomb = bomb << kMaskStride | byKey[4 | kBareBomb];
        }
        for (const CellMask m : colour) {
            candy |= m;
        }
    }
};

}  // namespace kelvo::board::detail
