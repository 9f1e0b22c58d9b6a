// BoardRulesDetail: helpers the board rules' sources share (not for callers): index casts and the run test over
// any value reader.
#pragma once

#include "board/BoardCells.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

// The values boards hold (the emptied cell, holes and GIDs below 64) are looked up, not reckoned.
constexpr int kKeyedValues = 64;

}  // namespace kelvo::board::detail
