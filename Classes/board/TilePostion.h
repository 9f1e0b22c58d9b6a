// TilePostion: one board cell (column x from the left, row y from the top), as plain data.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvo {

struct TilePostion {
    std::int32_t x = 0;
    std::int32_t y = 0;

    TilePostion() = default;
    TilePostion(int cx, int cy) : x(cx), y(cy) {}
    // Truncates each coordinate toward zero (3.9 -> 3, -0.5 -> 0).
    TilePostion(float fx, float fy);

    friend bool operator==(const TilePostion&, const TilePostion&) = default;
};

// Runs, hint triples and blast lists: cells in insertion order.
using TileList = std::vector<TilePostion>;

}  // namespace kelvo
