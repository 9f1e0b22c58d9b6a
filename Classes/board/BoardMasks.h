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

// What a cell holds, as the masks sort it: a colour (0-5, a plain, line or bomb candy), the colour bomb, the
// emptied cell, a hole's 0, or another negative value. The values boards hold are looked up.
constexpr int kBombSlot = kColours;
constexpr int kEmptySlot = kColours + 1;
constexpr int kZeroSlot = kColours + 2;
constexpr int kOddSlot = kColours + 3;
constexpr auto kSlotOf = [] {
    std::array<std::uint8_t, kKeyedValues + 1> slots{};
    for (int v = -1; v < kKeyedValues; ++v) {
        const int slot = v == kEmpty        ? kEmptySlot
                         : v == kHole       ? kZeroSlot
                         : v == kColourBomb ? kBombSlot
                                            : v % kColours;
        slots[ix(v + 1)] = static_cast<std::uint8_t>(slot);
    }
    return slots;
}();
inline int slotOf(int v) {
    if (static_cast<unsigned>(v + 1) <= static_cast<unsigned>(kKeyedValues)) {
        return kSlotOf[ix(v + 1)];
    }
    return v < 0 ? kOddSlot : v % kColours;
}

// Each cell's bit, cell (x, y) at x * kSize + y.
constexpr auto kCellBit = [] {
    std::array<CellMask, kSize * kSize> bits{};
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            bits[ix(x * kSize + y)] = CellMask{1} << maskBit(x, y);
        }
    }
    return bits;
}();

// The board's candies by the colour their run key gives (the colour bomb in its own colour too), the colour bombs
// and every cell a run of a candy passes. `plain` is false when a cell holds a negative value other than the
// emptied cell: the searches then leave the board to their per-cell rules.
struct RunMasks {
    std::array<CellMask, kColours> colour{};
    CellMask bomb = 0;
    CellMask candy = 0;
    bool plain = true;

    explicit RunMasks(const Grid& values) {
        // Each cell's bit is or-ed straight into its slot's mask: cheaper than gathering nine-bit columns and
        // shifting every mask in a column at a time.
        std::array<CellMask, kOddSlot + 1> bySlot{};
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                bySlot[ix(slotOf(valueAt(values, x, y)))] |= kCellBit[ix(x * kSize + y)];
            }
        }
        for (int k = 0; k < kColours; ++k) {
            colour[ix(k)] = bySlot[ix(k)];
        }
        bomb = bySlot[kBombSlot];
        plain = bySlot[kOddSlot] == 0;
        colour[4] |= bomb;
        for (const CellMask m : colour) {
            candy |= m;
        }
    }
};

}  // namespace kelvo::board::detail
