// TilePostion: one board cell (column x from the left, row y from the top); TilePostionPointer carries one
// through a delayed call-back.
#pragma once

#include "sprig/Ref.h"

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

// Carries a cell as the data of a delayed call-back (the call-back action keeps it alive until it has run).
class TilePostionPointer : public sprig::Ref {
public:
    static TilePostionPointer* create(TilePostion p);
    TilePostion pos;
};

} // namespace kelvo
