// BoardRuns: run search: the runs through a cell, and the first cell whose runs match.
#include "board/BoardRuns.h"

#include "board/BoardRulesDetail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kelvo::board {

using namespace detail;

RunList findSameContinuousTileInX(TilePostion p, const Grid& values) {
    RunList run{p};
    if (!isInMap(p)) {
        return run;
    }
    const int base = valueAt(values, p.x, p.y);
    for (int i = p.x - 1; i >= 0 && joinsRun(base, valueAt(values, i, p.y)); --i) {
        run.emplace_back(i, p.y);
    }
    for (int i = p.x + 1; i < kSize && joinsRun(base, valueAt(values, i, p.y)); ++i) {
        run.emplace_back(i, p.y);
    }
    return run;
}

RunList findSameContinuousTileInY(TilePostion p, const Grid& values) {
    RunList run{p};
    if (!isInMap(p)) {
        return run;
    }
    const int base = valueAt(values, p.x, p.y);
    for (int j = p.y - 1; j >= 0 && joinsRun(base, valueAt(values, p.x, j)); --j) {
        run.emplace_back(p.x, j);
    }
    for (int j = p.y + 1; j < kSize && joinsRun(base, valueAt(values, p.x, j)); ++j) {
        run.emplace_back(p.x, j);
    }
    return run;
}

bool isMatch(std::span<const TilePostion> run, const Grid& values) {
    if (run.size() <= 2) {
        return false;
    }
    return std::any_of(run.begin(), run.end(),
                       [&](TilePostion c) { return isInMap(c) && valueAt(values, c.x, c.y) != kColourBomb; });
}

bool checkIsCanMove(TilePostion p, const Grid& values) {
    if (!isInMap(p)) {
        return false;  // its runs are p alone
    }
    return runsMatch(p, [&](int x, int y) { return valueAt(values, x, y); });
}

namespace {

// findCleanTile reads a column as one word of nine 4-bit keys (row y in bits 4y to 4y + 3: the colour of the
// run key, or kRunStop), the rest of the word kRunStop, and finds every cell in a line of three at once.
constexpr std::uint64_t kLow3 = 0x7777777777777777ULL;
constexpr std::uint64_t kHigh = 0x8888888888888888ULL;
constexpr std::uint64_t kRowsHigh = 0x888888888ULL;              // the high bit of rows 0-8
constexpr std::uint64_t kAllStop = 0x7777777777777777ULL;        // kRunStop in every nibble
constexpr std::uint64_t kPadding = 0x7777777ULL << (4 * kSize);  // kRunStop past row 8

// The high bit of each nibble of d that is zero.
constexpr std::uint64_t zeroNibbles(std::uint64_t d) { return ~(((d & kLow3) + kLow3) | d) & kHigh; }

// The high bit of each row holding a candy key (not kRunStop).
constexpr std::uint64_t notStop(std::uint64_t column) { return ~zeroNibbles(column ^ kAllStop) & kHigh; }

// A value's nibble: the colour part of its run key (kRunStop where no run passes), and the high bit where the
// per-cell test decides: the colour bomb may lie in a line that holds nothing removable, and a hole's 0 at a
// playable cell starts a run its key does not describe.
constexpr auto kCleanNibble = [] {
    std::array<std::uint8_t, kKeyedValues + 1> nibbles{};
    for (int v = -1; v < kKeyedValues; ++v) {
        const int perCell = v == kColourBomb || v == kHole ? 8 : 0;
        nibbles[ix(v + 1)] = static_cast<std::uint8_t>((runKey(v) & kColourOf) | perCell);
    }
    return nibbles;
}();

// The first playable cell whose runs match, cell by cell: for boards holding negative values other than the
// emptied cell, whose runs no key describes.
std::optional<TilePostion> findCleanTileCellByCell(const Board& b) {
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (b.cell[ix(x)][ix(y)] != 0 && checkIsCanMove({x, y}, b.candy)) {
                return TilePostion{x, y};
            }
        }
    }
    return std::nullopt;
}

// Reads column x into its key word, the high bits of its playable rows and those the per-cell test decides;
// false when the column holds a value no key describes. AllOne: every cell is known to be playable.
template <bool AllOne>
[[gnu::always_inline]] inline bool readCleanColumn(const Board& b, int x, std::uint64_t& key, std::uint64_t& playable,
                                                   std::uint64_t& perCell) {
    std::uint64_t nibbles = 0;  // colour part and per-cell bit of each row
    std::uint64_t cells = 0;
    for (int y = 0; y < kSize; ++y) {
        const int v = valueAt(b.candy, x, y);
        std::uint64_t nibble = 0;
        if (static_cast<unsigned>(v + 1) <= static_cast<unsigned>(kKeyedValues)) {
            nibble = kCleanNibble[ix(v + 1)];
        } else if (v < kEmpty) {
            return false;
        } else {
            nibble = runKey(v) & kColourOf;
        }
        const int shift = 4 * y;
        nibbles |= nibble << shift;
        if constexpr (!AllOne) {
            cells |= static_cast<std::uint64_t>(b.cell[ix(x)][ix(y)] != 0) << (shift + 3);
        }
    }
    if constexpr (AllOne) {
        cells = kRowsHigh;
    }
    key = kPadding | (nibbles & kLow3);
    playable = cells;
    perCell = nibbles & kHigh & cells;
    return true;
}

}  // namespace

std::optional<TilePostion> findCleanTile(const Board& b) {
    std::array<std::uint64_t, kSize> keys{};
    std::array<std::uint64_t, kSize> playable{};  // high bits of the playable rows
    std::array<std::uint64_t, kSize> perCell{};   // rows the per-cell test decides (high bits)
    const bool allOne = allCellsOne(b);
    for (int x = 0; x < kSize; ++x) {
        const bool read = allOne ? readCleanColumn<true>(b, x, keys[ix(x)], playable[ix(x)], perCell[ix(x)])
                                 : readCleanColumn<false>(b, x, keys[ix(x)], playable[ix(x)], perCell[ix(x)]);
        if (!read) {
            return findCleanTileCellByCell(b);
        }
    }

    // A cell is in a line of three when it lies in a segment of at least three equal keys along its column or
    // row; every cell of such a segment but the colour bomb is a match.
    std::array<std::uint64_t, kSize> inLine{};
    for (int x = 0; x < kSize; ++x) {
        const std::uint64_t k = keys[ix(x)];
        const std::uint64_t next = zeroNibbles(k ^ (k >> 4));  // row y equals row y + 1
        const std::uint64_t starts = next & (next >> 4) & notStop(k);
        inLine[ix(x)] |= starts | starts << 4 | starts << 8;
    }
    for (int x = 0; x + 2 < kSize; ++x) {
        const std::uint64_t starts = zeroNibbles(keys[ix(x)] ^ keys[ix(x + 1)]) &
                                     zeroNibbles(keys[ix(x + 1)] ^ keys[ix(x + 2)]) & notStop(keys[ix(x)]);
        inLine[ix(x)] |= starts;
        inLine[ix(x + 1)] |= starts;
        inLine[ix(x + 2)] |= starts;
    }

    // The per-cell rows are tried whether in a line or not: the test is exact, and a hole's 0 is in none.
    for (int x = 0; x < kSize; ++x) {
        std::uint64_t candidates = ((inLine[ix(x)] & playable[ix(x)]) | perCell[ix(x)]) & kRowsHigh;
        while (candidates != 0) {
            const int bit = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const TilePostion p{x, bit / 4};
            if ((perCell[ix(x)] >> bit & 1) == 0 || checkIsCanMove(p, b.candy)) {
                return p;
            }
        }
    }
    return std::nullopt;
}

}  // namespace kelvo::board
