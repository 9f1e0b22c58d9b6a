// BoardRulesDetail: helpers the board rules' sources share (not for callers): index casts, the run test over
// any value reader, and the run keys the fast searches read the board as.
#pragma once

#include "board/BoardCells.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvo::board::detail {

constexpr std::size_t ix(int v) { return static_cast<std::size_t>(v); }

inline int valueAt(const Grid& g, int x, int y) { return g[ix(x)][ix(y)]; }

// A neighbour joins a run when it has the base's colour and holds a candy.
inline bool joinsRun(int base, int v) { return v != kHole && v != kEmpty && isEqual(base, v); }

// Whether the run through p along (dx, dy) is a match: the cells findSameContinuousTileIn* would list, tested
// as isMatch tests them, reading each value through value(x, y) and stopping as soon as the answer is known.
template <class Value>
bool runIsMatch(TilePostion p, int dx, int dy, const Value& value) {
    const int base = value(p.x, p.y);
    int length = 1;
    bool removable = base != kColourBomb;
    for (int x = p.x - dx, y = p.y - dy; x >= 0 && y >= 0; x -= dx, y -= dy) {
        const int v = value(x, y);
        if (!joinsRun(base, v)) {
            break;
        }
        ++length;
        removable = removable || v != kColourBomb;
    }
    for (int x = p.x + dx, y = p.y + dy; x < kSize && y < kSize; x += dx, y += dy) {
        if (length > 2 && removable) {
            return true;
        }
        const int v = value(x, y);
        if (!joinsRun(base, v)) {
            break;
        }
        ++length;
        removable = removable || v != kColourBomb;
    }
    return length > 2 && removable;
}

template <class Value>
bool runsMatch(TilePostion p, const Value& value) {
    return runIsMatch(p, 1, 0, value) || runIsMatch(p, 0, 1, value);
}

// A cell's run key: the colour its candy gives a run (0-5), kBareBomb added on the colour bomb (which no run
// removes), or kRunStop where no run of a candy passes (a hole, an emptied cell). legalSwaps reads the board as
// one byte of it per cell, with a border two cells wide of kRunStop so that a scan needs no bounds tests;
// findCleanTile packs the colour parts four bits a cell.
constexpr std::uint8_t kRunStop = 7;
constexpr std::uint8_t kBareBomb = 8;
constexpr std::uint8_t kColourOf = 7;  // mask of the colour part

// A value's key. Negative values other than the emptied cell join no run of a non-negative value, so they stop
// scans too; a search that starts from one leaves it to the per-cell functions.
constexpr std::uint8_t runKey(int v) {
    const int colour = v % kColours;
    if (v == kHole || v == kEmpty || colour < 0) {
        return kRunStop;
    }
    return static_cast<std::uint8_t>(colour | (v == kColourBomb ? kBareBomb : 0));
}

// The keys of the values boards hold (the emptied cell, holes and GIDs below 64) are looked up, not reckoned.
constexpr int kKeyedValues = 64;
constexpr auto kRunKeyOf = [] {
    std::array<std::uint8_t, kKeyedValues + 1> keys{};
    for (int v = -1; v < kKeyedValues; ++v) {
        keys[static_cast<std::size_t>(v + 1)] = runKey(v);
    }
    return keys;
}();

// Whether every cell of the board is playable and marked 1, as on a map without holes: the searches then read
// no cell's mark one by one. One comparison of the whole grid costs less than the reads it saves.
constexpr Grid kAllOnes = [] {
    Grid g{};
    for (auto& column : g) {
        column.fill(1);
    }
    return g;
}();
inline bool allCellsOne(const Board& b) { return std::memcmp(&b.cell, &kAllOnes, sizeof(Grid)) == 0; }

inline std::uint8_t runKeyOf(int v) { return v >= -1 && v < kKeyedValues ? kRunKeyOf[ix(v + 1)] : runKey(v); }

}  // namespace kelvo::board::detail
