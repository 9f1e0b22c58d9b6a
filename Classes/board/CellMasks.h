// CellMasks: one bit a cell of the 9 x 9 grid, and the slots the board sorts its cells' values into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kelvo::board {

// One bit a cell, column x in bits 12x to 12x + 8 (row y at 12x + y), the three bits above each column clear: a
// shift by up to three rows or any number of columns moves no cell into another cell's place. Ascending bits run
// in the rules' cell order, column by column and top to bottom within each.
__extension__ using CellMask = unsigned __int128;
constexpr int kMaskStride = 12;
constexpr int kGridSize = 9;

constexpr int maskBit(int x, int y) { return kMaskStride * x + y; }

// Each cell's bit, cell (x, y) at x * 9 + y: a look-up costs less than a shift of 128 bits.
constexpr auto kCellBit = [] {
    std::array<CellMask, kGridSize * kGridSize> bits{};
    for (int x = 0; x < kGridSize; ++x) {
        for (int y = 0; y < kGridSize; ++y) {
            bits[static_cast<std::size_t>(x * kGridSize + y)] = CellMask{1} << maskBit(x, y);
        }
    }
    return bits;
}();
inline CellMask cellBit(int x, int y) { return kCellBit[static_cast<std::size_t>(x * kGridSize + y)]; }
// A column's rows (row y at bit y, below 2^9: each caller's rows come from a column's nine bits) as cells of
// column x. Columns 0-4 lie in the low half and 6-8 in the high one: with x a constant (the callers' loops over
// columns are unrolled), the compiler then knows the other half is 0 and changes only one half of a mask.
inline CellMask columnBits(int x, std::uint32_t rows) {
    const std::uint64_t column = rows;
    if (x < 5) {
        return CellMask{column << (kMaskStride * x)};
    }
    if (x > 5) {
        return CellMask{column << (kMaskStride * x - 64)} << 64;
    }
    return CellMask{column} << (kMaskStride * x);
}

// Calls f(x, rows) for the columns x from 0 to 8 with the column's rows in m (row y at bit y), in order, each
// column read by a shift by a constant, not by a loop that shifts the whole mask a column a step. The columns go
// in three groups of three, and a group with no row in m is passed over: f may or may not hear a column without
// rows.
template <class F>
[[gnu::always_inline]] inline void eachColumn(CellMask m, F&& f) {
    auto group = [&]<int First, int... X>(std::integer_sequence<int, X...>) {
        constexpr CellMask kGroup = (CellMask{1} << (kMaskStride * sizeof...(X))) - 1;
        if (((m >> (kMaskStride * First)) & kGroup) != 0) {
            (f(First + X, static_cast<std::uint32_t>(m >> (kMaskStride * (First + X))) & 0x1ffU), ...);
        }
    };
    static_assert(kGridSize == 9, "three groups of three columns");
    group.template operator()<0>(std::make_integer_sequence<int, 3>{});
    group.template operator()<3>(std::make_integer_sequence<int, 3>{});
    group.template operator()<6>(std::make_integer_sequence<int, 3>{});
}

// The highest set bit of rows, which is not 0: the bit scan alone, where std::bit_width - 1 also handles 0.
inline int highestRow(std::uint32_t rows) { return 31 ^ __builtin_clz(rows); }

// Every cell of the grid.
constexpr CellMask kAllCells = [] {
    CellMask m = 0;
    for (int x = 0; x < kGridSize; ++x) {
        m |= CellMask{0x1ff} << (kMaskStride * x);
    }
    return m;
}();

// What a cell's value is to the searches: a colour (0-5, the value's remainder by six: a plain, line or bomb
// candy), the colour bomb, the emptied cell (-1), a hole's 0, or another negative value (which no map holds).
constexpr int kBombSlot = 6;
constexpr int kEmptySlot = 7;
constexpr int kZeroSlot = 8;
constexpr int kOddSlot = 9;
constexpr int kSlots = 10;
constexpr int kSlottedValues = 64;  // the values boards hold (-1 to 63) are looked up

constexpr int slotByRule(int v) {
    if (v == -1) {
        return kEmptySlot;
    }
    if (v == 0) {
        return kZeroSlot;
    }
    if (v == 28) {
        return kBombSlot;
    }
    return v < 0 ? kOddSlot : v % 6;
}
constexpr auto kSlotOf = [] {
    std::array<std::uint8_t, kSlottedValues + 1> slots{};
    for (int v = -1; v < kSlottedValues; ++v) {
        slots[static_cast<std::size_t>(v + 1)] = static_cast<std::uint8_t>(slotByRule(v));
    }
    return slots;
}();
inline int slotOf(int v) {
    if (static_cast<unsigned>(v + 1) <= static_cast<unsigned>(kSlottedValues)) {
        return kSlotOf[static_cast<std::size_t>(v + 1)];
    }
    return slotByRule(v);
}

}  // namespace kelvo::board
