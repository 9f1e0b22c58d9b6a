// TilePostion: cell coordinates.
#include "board/TilePostion.h"

#include <cmath>

namespace kelvo {
namespace {

// Truncation toward zero; values beyond the int range (or NaN) would be undefined, so they are pinned far
// outside the grid instead, where every caller treats them as "not a cell".
std::int32_t truncated(float v) {
    constexpr float kFar = 1.0e6f;
    if (std::isnan(v)) {
        return -static_cast<std::int32_t>(kFar);
    }
    return static_cast<std::int32_t>(std::fmax(-kFar, std::fmin(kFar, v)));
}

}  // namespace

TilePostion::TilePostion(float fx, float fy) : x(truncated(fx)), y(truncated(fy)) {}

}  // namespace kelvo
